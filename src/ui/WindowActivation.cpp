#include "WindowActivation.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace {

class ActivationWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && qobject_cast<QMessageBox*>(window)) {
                m_boxWasLast = true;
            } else if (window->isWindow()) {
                m_switched = window != m_last;
                m_fromBox = !m_switched && m_boxWasLast;
                m_boxWasLast = false;
                m_last = window;
            }
        }
        return false;
    }

    bool cameFromAnotherWindow(const QWidget* window) const { return window == m_last && m_switched; }
    bool cameBackFromMessage(const QWidget* window) const { return window == m_last && m_fromBox; }

private:
    QPointer<QWidget> m_last;
    bool m_switched = false;
    bool m_boxWasLast = false; // the last window activated was a message box
    bool m_fromBox = false;
};

ActivationWatcher* watcher()
{
    static ActivationWatcher* instance = [] {
        auto* w = new ActivationWatcher;
        w->setParent(qApp);
        qApp->installEventFilter(w);
        return w;
    }();
    return instance;
}

} // namespace

namespace WindowActivation {

void watch() { watcher(); }

bool cameFromAnotherWindow(const QWidget* window) { return watcher()->cameFromAnotherWindow(window); }

bool cameBackFromMessage(const QWidget* window) { return watcher()->cameBackFromMessage(window); }

} // namespace WindowActivation
