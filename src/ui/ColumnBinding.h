#pragma once
// Ties a control's text to one column of a bound view's current row: the control shows the
// value, and a changed text becomes the column's pending value. Without a current row there is
// nowhere for typing to go, so the control takes none (its lock is on).
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "BoundView.h"

class ColumnBinding : public QObject {
    Q_OBJECT
public:
    using Reader = std::function<QString()>;
    using Writer = std::function<void(const QString&)>;
    using Lock = std::function<void(bool locked)>;

    ColumnBinding(QObject* owner, Reader read, Writer write, Lock lock = {});

    void bind(BoundView* view, const QString& column);
    BoundView* view() const { return m_view; }
    const QString& column() const { return m_column; }
    bool isBound() const { return m_view != nullptr; }

    // Called by the control whenever its text changed, by typing or by the program.
    void controlChanged();
    // Shows the current row's value.
    void load();

private:
    QPointer<BoundView> m_view;
    QString m_column;
    Reader m_read;
    Writer m_write;
    Lock m_lock;
    bool m_loading = false;
};
