#include "ScreenRegistry.h"

#include <QHash>

namespace ScreenRegistry {

QPointer<QWidget>& slot(const char* screenName)
{
    static QHash<QByteArray, QPointer<QWidget>> screens;
    return screens[QByteArray(screenName)];
}

bool isClosed(const QWidget* screen)
{
    // Hidden after it was shown; a screen loaded but not shown yet has never been shown or hidden.
    return !screen || (screen->isHidden() && screen->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

void present(QWidget* screen)
{
    if (screen->isMinimized())
        screen->showNormal();
    else
        screen->show();
    screen->raise();
    screen->activateWindow();
}

} // namespace ScreenRegistry
