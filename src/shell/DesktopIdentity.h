#pragma once
// What the desktop shows of the program: its windows' icon, and the menu entry (desktop file) the
// windows belong to, which task bars match them against.
#include <QImage>
#include <QList>

#include <future>

class QWidget;

class DesktopIdentity {
public:
    // Starts decoding the icon on a thread of its own (about 1 ms), so that building the first
    // window hides it; after the application object is made.
    DesktopIdentity();
    // Gives the application the icon and the desktop file name; before the first window is shown.
    void set();
    // The same for the first window, whose large icon (for task switchers) is given once it has
    // been painted: on X11 sending it costs about 1 ms of the window's showing.
    void setFor(QWidget* firstWindow);

private:
    QList<QImage> images();

    std::future<QList<QImage>> m_icon;
};
