#include "ScreenHold.h"

#include "ScreenRegistry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

// Watches the program's close events while any hold lasts.
class CloseDeferral : public QObject {
public:
    using QObject::QObject;

    static CloseDeferral& instance()
    {
        static QPointer<CloseDeferral> deferral;
        if (!deferral)
            deferral = new CloseDeferral(QCoreApplication::instance());
        return *deferral;
    }

    // A null window stands for every screen.
    void hold(const QWidget* window)
    {
        if (m_everyScreen == 0 && m_windows.isEmpty())
            QCoreApplication::instance()->installEventFilter(this);
        if (window)
            ++m_windows[window];
        else
            ++m_everyScreen;
    }

    void release(const QWidget* window)
    {
        if (!window)
            --m_everyScreen;
        else if (--m_windows[window] == 0)
            m_windows.remove(window);
        if (m_everyScreen == 0 && m_windows.isEmpty())
            QCoreApplication::instance()->removeEventFilter(this);
        closeReleased();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!isHeld(window))
            return false;
        event->ignore();
        if (!m_deferred.contains(window))
            m_deferred.append(window);
        return true;
    }

private:
    // Only screens that go with their close are held: dialogs (the loop's own among them), menus
    // and other popups close as ever.
    bool isHeld(const QWidget* window) const
    {
        return window->windowType() == Qt::Window && window->windowModality() == Qt::NonModal
            && window->testAttribute(Qt::WA_DeleteOnClose) && (m_everyScreen > 0 || m_windows.contains(window));
    }

    // Queued, so that the close comes after the handler that held the screen has returned.
    void closeReleased()
    {
        for (qsizetype i = 0; i < m_deferred.size();) {
            const QPointer<QWidget> window = m_deferred.at(i);
            if (window && isHeld(window)) {
                ++i;
                continue;
            }
            m_deferred.removeAt(i);
            if (window) {
                QMetaObject::invokeMethod(
                    window,
                    [window] {
                        if (!ScreenRegistry::isClosed(window))
                            window->close();
                    },
                    Qt::QueuedConnection);
            }
        }
    }

    int m_everyScreen = 0;
    QHash<const QWidget*, int> m_windows;
    QList<QPointer<QWidget>> m_deferred;
};

} // namespace

ScreenHold::ScreenHold()
    : m_window(nullptr)
{
    CloseDeferral::instance().hold(m_window);
}

ScreenHold::ScreenHold(QWidget* widget)
    : m_window(widget->window())
{
    CloseDeferral::instance().hold(m_window);
}

ScreenHold::~ScreenHold() { CloseDeferral::instance().release(m_window); }
