#pragma once
// What the desktop shows of the program: its windows' icon, and the menu entry (desktop file) the
// windows belong to, which task bars match them against.
#include <QImage>
#include <QList>

#include <future>

class DesktopIdentity {
public:
    // Starts decoding the icon on a thread of its own (about 1 ms), so that building the first
    // window hides it; after the application object is made.
    DesktopIdentity();
    // Gives the application the icon and the desktop file name; before the first window is shown.
    void set();

private:
    std::future<QList<QImage>> m_icon;
};

void setDesktopIdentity(); // both steps at once
