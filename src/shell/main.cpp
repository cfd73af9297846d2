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
    FontConfigLoad fontConfig; // while the window system is connected
    QApplication app(argc, argv);
    fontConfig.wait();
    setDesktopIdentity();
    installSongFont();
    installQtTranslation(); // without the file Qt's own texts stay English
    if (const Status entered = DatabaseLocation::enterProgramFolder(); !entered) {
        Messages::inform(nullptr, entered.description());
        return 1;
    }
    if (const QString problem = Settings::chooseDatabase(); !problem.isEmpty()) {
        Messages::inform(nullptr, problem);
        return 1;
    }
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    return app.exec();
}
