#include "Fonts.h"

#include <QApplication>

void installSongFont()
{
    // AR PL UMing first: with Noto CJK, PDF output maps some characters to radicals.
    QFont::insertSubstitutions(QStringLiteral("宋体"),
        { QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei") });
    QApplication::setFont(songFont(9));
}

QFont songFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QColor colourFromBgr(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
