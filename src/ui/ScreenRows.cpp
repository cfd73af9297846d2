#include "ScreenRows.h"

#include "BoundView.h"
#include "Messages.h"
#include "WindowActivation.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

// Watches one screen for the views it could not read yet.
class UnreadRows : public QObject {
public:
    explicit UnreadRows(QWidget* screen)
        : QObject(screen)
        , m_screen(screen)
    {
        WindowActivation::watch();
        screen->installEventFilter(this);
    }

    // Reads the views in order until one cannot be read: the rest would most likely wait out the
    // same lock, one after another, so they are kept for the next try with it.
    void read(const QList<QPointer<BoundView>>& views)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        for (const QPointer<BoundView>& view : views) {
            if (!view)
                continue;
            if (m_untold.isEmpty()) {
                if (const Status read = view->refresh(); read) {
                    m_unread.removeAll(view);
                    continue;
                } else {
                    m_untold = read.description();
                }
            }
            if (!m_unread.contains(view))
                m_unread.append(view);
        }
        QGuiApplication::restoreOverrideCursor();
        if (!m_untold.isEmpty() && m_screen->isVisible()) // read after the screen showed
            QMetaObject::invokeMethod(this, &UnreadRows::tell, Qt::QueuedConnection);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_screen)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!m_untold.isEmpty())
                QMetaObject::invokeMethod(this, &UnreadRows::tell, Qt::QueuedConnection);
            break;
        case QEvent::WindowDeactivate:
            m_left = true;
            break;
        case QEvent::WindowActivate:
            // The clerk comes back after being told: not the activation of showing the screen,
            // nor the return from the message that told it.
            if (m_left && m_untold.isEmpty() && !m_unread.isEmpty() && !WindowActivation::cameBackFromMessage(m_screen))
                QMetaObject::invokeMethod(this, &UnreadRows::readAgain, Qt::QueuedConnection);
            m_left = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void tell()
    {
        if (m_untold.isEmpty() || !m_screen)
            return;
        const QString description = m_untold;
        m_untold.clear();
        Messages::inform(m_screen, description + QStringLiteral("\n回到这个窗口时将重新读取数据。"));
    }

    void readAgain()
    {
        for (qsizetype i = m_unread.size() - 1; i >= 0; --i)
            if (!m_unread.at(i) || m_unread.at(i)->isOpen()) // gone, or read by the screen meanwhile
                m_unread.removeAt(i);
        if (m_unread.isEmpty())
            return;
        read(QList<QPointer<BoundView>>(m_unread)); // a copy: reading takes views off the list
    }

    QPointer<QWidget> m_screen;
    QList<QPointer<BoundView>> m_unread;
    QString m_untold;
    bool m_left = false; // the screen was left since it was last active
};

} // namespace

void openRows(QWidget* screen, std::initializer_list<BoundView*> views)
{
    QList<QPointer<BoundView>> list;
    for (BoundView* view : views)
        list.append(view);
    (new UnreadRows(screen))->read(list);
}
