#pragma once
// While a handler waits in a nested event loop (a message, a dialog, a progress window), the
// screens it may stand on stay. A screen deleted on close would otherwise go inside that loop,
// under the handler still running on it: a screen reader's action, a timer or another screen can
// close it although the loop blocks the mouse and keyboard. Such a close is carried out once the
// last hold on the screen has ended, when the handler has returned.
class QWidget;

class ScreenHold {
public:
    // Every screen: for a loop that blocks the whole program, where any screen's handler may wait.
    ScreenHold();
    // The window of the widget only: for a window-modal loop, while the other windows work on.
    explicit ScreenHold(QWidget* widget);
    ~ScreenHold();

    ScreenHold(const ScreenHold&) = delete;
    ScreenHold& operator=(const ScreenHold&) = delete;

private:
    const QWidget* m_window; // null: every screen; only a key, the window may have gone meanwhile
};
