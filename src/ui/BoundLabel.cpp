/*
 * Keeps a label's text in step with a view's column through a ColumnBinding.
 */
#include "BoundLabel.h"

#include "ColumnBinding.h"

BoundLabel::BoundLabel(const QString& objectName, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(objectName);
}

void BoundLabel::bind(BoundView* view, const QString& column)
{
    // Owned by the label; no lock, as a label takes no typing.
    auto* binding = new ColumnBinding(
        this, [this] { return text(); }, [this](const QString& t) { setText(t); });
    binding->bind(view, column);
}
