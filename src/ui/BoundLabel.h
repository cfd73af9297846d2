#pragma once
// A label showing one column of a bound view's current row. Its accessible name is its caption
// (set as for a box); a screen reader hears the caption and the value together.
#include <QLabel>

class BoundView;

class BoundLabel : public QLabel {
    Q_OBJECT
public:
    explicit BoundLabel(const QString& objectName, QWidget* parent = nullptr);
    void bind(BoundView* view, const QString& column);
};
