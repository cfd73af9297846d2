#include "ScreenRegistry.h"

#include <QHash>

namespace ScreenRegistry {

QPointer<QWidget>& slot(const char* screenName)
{
    static QHash<QByteArray, QPointer<QWidget>> screens;
    return screens[QByteArray(screenName)];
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
