#pragma once
// The Song-style font the windows ask for as "宋体".
#include <QColor>
#include <QFont>

// Maps "宋体" to an installed Song-style font and makes 宋体 9 pt the application font, with
// labels high enough for everything it draws.
void installSongFont();
QFont songFont(double pointSize, bool bold = false);
// A colour written as &H00BBGGRR&, as window and text colours are given.
QColor colourFromBgr(unsigned bgr);
