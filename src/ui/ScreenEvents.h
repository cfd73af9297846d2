#pragma once
// Changes one screen tells the others about, so that no screen includes the screen it informs:
// the changing screen emits, an interested screen subscribes while it is open.
#include <QObject>

class ScreenEvents : public QObject {
    Q_OBJECT
public:
    static ScreenEvents& instance();

Q_SIGNALS:
    // The employee record form closed: the rows it stored should show in the lists.
    void employeeFormClosed();
    // The training record form closed: the rows it stored should show in the training list.
    void trainingFormClosed();

private:
    ScreenEvents() = default;
};
