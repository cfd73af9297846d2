#pragma once
// What stands in for "宋体", the family every window and listing asks for: an installed
// Song-style font, then a Song-style fallback for the characters it lacks. QtGui only, so that
// the listings can use it without widgets.
namespace SongFamily {

// Maps "宋体" once per process. AR PL UMing first: with Noto CJK, PDF text maps some characters
// to radicals. Hanazono Mincho next, used only for what UMing lacks (CJK Extension B to F, most
// of Extension A, rare names' characters), so that they print instead of empty boxes.
void install();

} // namespace SongFamily
