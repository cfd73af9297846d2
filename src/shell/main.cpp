// Starts the program at the login window.
#include "Fonts.h"
#include "Form12.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installSongFont();
    auto* login = new Form12;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    return app.exec();
}
