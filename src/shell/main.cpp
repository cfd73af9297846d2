// Starts the program at the login window.
#include "Fonts.h"
#include "Form12.h"
#include "Messages.h"
#include "Settings.h"
#include "Translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installSongFont();
    installQtTranslation(); // without the file Qt's own texts stay English
    if (const QString problem = Settings::chooseDatabase(); !problem.isEmpty()) {
        Messages::inform(nullptr, problem);
        return 1;
    }
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    return app.exec();
}
