#pragma once
// Room below a label's last line for what a font draws under its own descent: AR PL UMing's
// underscore at 9 pt lies a pixel lower than the descent it reports, so a label exactly as high
// as its lines showed "mang_bk.mdb" as "mang bk.mdb". Every label gets that room when it is
// polished: the screens' own, and those inside message boxes and tool tips.
class QFont;

void giveLabelsRoomBelow();
// The pixels the font's glyphs reach below its descent (0 for most fonts).
int roomBelow(const QFont& font);
