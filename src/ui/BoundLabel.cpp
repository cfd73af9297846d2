#include "BoundLabel.h"

#include "ColumnBinding.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A screen reader reads a label by its name: with the caption alone it would never hear the value
// the clerk sees. The value is also the accessible value, as a combo box's is.
class SpokenBoundLabel : public QAccessibleWidget {
public:
    explicit SpokenBoundLabel(QWidget* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const QString value = static_cast<const QLabel*>(widget())->text();
        if (kind == QAccessible::Value)
            return value;
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        const QString caption = widget()->accessibleName();
        if (caption.isEmpty())
            return value;
        const bool hasColon = caption.endsWith(QChar(0xFF1A)) || caption.endsWith(QLatin1Char(':'));
        return caption + (hasColon ? QString() : QStringLiteral("：")) + value;
    }
};

QAccessibleInterface* spokenBoundLabel(const QString& className, QObject* object)
{
    if (className == QLatin1String("BoundLabel") && object && object->isWidgetType())
        return new SpokenBoundLabel(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

BoundLabel::BoundLabel(const QString& objectName, QWidget* parent)
    : QLabel(parent)
{
    static const bool spoken = (QAccessible::installFactory(spokenBoundLabel), true);
    static_cast<void>(spoken);
    setObjectName(objectName);
    // A stored value is shown as it is: "<b>" or "<img src=…>" in a name is text, never markup.
    setTextFormat(Qt::PlainText);
}

void BoundLabel::bind(BoundView* view, const QString& column)
{
    auto* binding = new ColumnBinding(
        this, [this] { return text(); },
        [this](const QString& t) {
            setText(t);
            if (QAccessible::isActive()) {
                QAccessibleEvent changed(this, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&changed);
            }
        });
    binding->bind(view, column);
}
