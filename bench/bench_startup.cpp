// bench-startup: from process start to a screen's grid painted, as a clerk opening the program
// meets it, or to the login window painted as the program starts. bench/run.sh starts this once
// per run and prints the result beside the sqlite3 shell printing the same query's first rows and
// a bare Qt window's start; the login window also beside a bare window showing its caption, the
// least any window with text pays (the font configuration, a face, shaping).
#include "BenchSupport.h"
#include "BoundView.h"
#include "DataGrid.h"
#include "DesktopIdentity.h"
#include "FontConfigLoad.h"
#include "Fonts.h"
#include "Form1.h"
#include "Form12.h"
#include "Form13.h"
#include "Form9.h"
#include "ScreenRegistry.h"
#include "Settings.h"
#include "SongFamily.h"
#include "Translations.h"
#include "frmgz.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Milliseconds since the wall-clock nanoseconds run.sh read just before starting the process.
double sinceStart(const char* startNs)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const double nowNs = double(now.tv_sec) * 1e9 + double(now.tv_nsec);
    return (nowNs - std::strtod(startNs, nullptr)) / 1e6;
}

// With `counted`, also until the rows after the first page, counted once it is painted, are in
// the grid.
bool paintedWithRows(QWidget* screen, bool counted)
{
    if (!screen)
        return false;
    screen->show();
    QApplication::processEvents();
    screen->grab();
    DataGrid* grid = screen->findChild<DataGrid*>(QStringLiteral("DataGrid1"));
    if (counted && grid && grid->view())
        QApplication::processEvents();
    return grid && grid->model() && grid->model()->rowCount() > 0 && !(counted && grid->view()->countPutOff());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(
            stderr, "usage: bench-startup START_NS form1|frmgz|form9|form13[-counted]|login|bare|caption FILE\n");
        return 1;
    }
    Bench::useOffscreenByDefault();
    QString screen = QString::fromLocal8Bit(argv[2]);
    const bool counted = screen.endsWith(QLatin1String("-counted"));
    if (counted)
        screen.chop(int(qstrlen("-counted")));
    std::optional<FontConfigLoad> fontConfig;
    if (screen == QLatin1String("login"))
        fontConfig.emplace(); // as the program's main does
    QApplication app(argc, argv);
    std::optional<Bench::ScreenSetup> setup = Bench::setUpScreens("bench-startup", { QString::fromLocal8Bit(argv[3]) });
    if (!setup)
        return 1;
    bool ok = false;
    // The windows stay until the end, as the screens' do: the time is taken once they have been
    // painted, and closing one (on X11 about 1.7 ms for the bare window) is no part of it.
    if (screen == QLatin1String("bare")) {
        auto* window = new QWidget;
        window->resize(640, 480);
        window->show();
        QApplication::processEvents();
        window->grab();
        ok = true;
    } else if (screen == QLatin1String("caption")) { // a bare window with the login window's caption
        SongFamily::install();
        auto* window = new QWidget;
        window->resize(640, 480);
        auto* caption = new QLabel(QStringLiteral("事业单位人事管理系统"), window);
        caption->setFont(songFont(18, true));
        caption->move(20, 20);
        window->show();
        QApplication::processEvents();
        window->grab();
        ok = true;
    } else if (screen == QLatin1String("form1")) {
        Form1::showForModify();
        ok = paintedWithRows(ScreenRegistry::find<Form1>(), counted);
    } else if (screen == QLatin1String("frmgz")) {
        frmgz::showScreen();
        ok = paintedWithRows(ScreenRegistry::find<frmgz>(), counted);
    } else if (screen == QLatin1String("form9")) {
        Form9::showScreen();
        ok = paintedWithRows(ScreenRegistry::find<Form9>(), counted);
    } else if (screen == QLatin1String("form13")) {
        Form13::showScreen();
        ok = paintedWithRows(ScreenRegistry::find<Form13>(), counted);
    } else if (screen == QLatin1String("login")) { // what the program's main does
        DesktopIdentity identity;
        installSongFont();
        installQtTranslation();
        ok = Settings::chooseDatabase().isEmpty();
        fontConfig->wait();
        auto* login = new Form12;
        identity.setFor(login);
        login->show();
        QApplication::processEvents();
        login->grab();
    }
    std::printf("%.1f\n", sinceStart(argv[1]));
    std::fflush(stdout);
    // Tearing down the caches is no part of what the clerk waits for.
    std::_Exit(ok ? 0 : 2);
}
