// Starts the program at the login window.
#include "DatabaseLocation.h"
#include "DesktopIdentity.h"
#include "FontConfigLoad.h"
#include "Fonts.h"
#include "Form12.h"
#include "InfoOptions.h"
#include "Messages.h"
#include "QtWarnings.h"
#include "Settings.h"
#include "Translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const std::optional<int> answered = answerInfoOption(argc, argv))
        return *answered;
    keepQtWarningsFromUser();
    // Read while the window system is connected and until the first text is measured: none of
    // the steps before that uses a font.
    FontConfigLoad fontConfig;
    QApplication app(argc, argv);
    DesktopIdentity identity; // the icon is decoded while the login window is built
    installSongFont();
    installQtTranslation(); // without the file Qt's own texts stay English
    const Status entered = DatabaseLocation::enterProgramFolder();
    const QString problem = entered ? Settings::chooseDatabase() : QString();
    fontConfig.wait();
    if (!entered || !problem.isEmpty()) {
        identity.set();
        Messages::inform(nullptr, entered ? problem : entered.description());
        return 1;
    }
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    identity.setFor(login);
    login->show();
    return app.exec();
}
