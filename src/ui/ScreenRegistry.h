#pragma once
// Every modeless screen exists at most once: showing an open screen brings it to the front
// unchanged; a closed one is created afresh.
#include <QPointer>
#include <QWidget>

namespace ScreenRegistry {

QPointer<QWidget>& slot(const char* screenName);
void present(QWidget* screen);
// A closed screen lives on until the event loop runs its deferred delete; it counts as gone.
bool isClosed(const QWidget* screen);

// The open instance of a screen, or nullptr.
template <class Screen> Screen* find()
{
    QWidget* open = slot(Screen::staticMetaObject.className()).data();
    return open && !isClosed(open) ? qobject_cast<Screen*>(open) : nullptr;
}

// The open screen, or a new one not shown yet (for steps that must come before it shows).
template <class Screen> Screen* load()
{
    QPointer<QWidget>& open = slot(Screen::staticMetaObject.className());
    if (!open || isClosed(open)) {
        auto* screen = new Screen();
        screen->setAttribute(Qt::WA_DeleteOnClose);
        open = screen;
    }
    return qobject_cast<Screen*>(open.data());
}

// Shows the screen, creating it when it is not open, and brings it to the front.
template <class Screen> Screen* show()
{
    Screen* screen = load<Screen>();
    present(screen);
    return screen;
}

} // namespace ScreenRegistry
