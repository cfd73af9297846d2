#include "LabelRoom.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProxyStyle>

#include <algorithm>

namespace {

const char* const kGiven = "personnelRoomBelow"; // once per label, however often it is polished

class LabelRoomStyle : public QProxyStyle {
public:
    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        auto* label = qobject_cast<QLabel*>(widget);
        if (!label || label->property(kGiven).toBool())
            return;
        label->setProperty(kGiven, true);
        const int room = roomBelow(label->font());
        if (room == 0)
            return;
        QMargins margins = label->contentsMargins();
        const auto selectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
        if (!(label->textInteractionFlags() & selectable)) {
            margins.setBottom(margins.bottom() + room);
            label->setContentsMargins(margins);
            return;
        }
        // Text drawn for selection is cut to the height of its lines, margins or not: a line of
        // it gets a taller label instead.
        const int line = QFontMetrics(label->font()).height() + margins.top() + margins.bottom() + 2 * label->margin();
        label->setMinimumHeight(std::max(label->minimumHeight(), line + room));
    }
    using QProxyStyle::polish;

    // A message's text is plain, so that it gets the room below its last line.
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
    {
        if (hint == SH_MessageBox_TextInteractionFlags)
            return Qt::NoTextInteraction;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

int roomBelow(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The rows below the baseline that the lowest of these glyphs covers.
    const int reach = metrics.tightBoundingRect(QStringLiteral("_gjpqy|，；（）")).bottom() + 1;
    return std::max(0, reach - metrics.descent());
}

void giveLabelsRoomBelow() { QApplication::setStyle(new LabelRoomStyle); }
