#include "Fonts.h"

#include "LabelRoom.h"
#include "SongFamily.h"

#include <QApplication>

void installSongFont()
{
    SongFamily::install();
    QApplication::setFont(songFont(9));
    giveLabelsRoomBelow();
}

QFont songFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QColor colourFromBgr(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
