// bench-employee-screens: how long the employee list, the record form and the detail view take to
// show their first rows on a large file.
#include "BoundView.h"
#include "DataGrid.h"
#include "Form1.h"
#include "Form2.h"
#include "Form8.h"
#include "Messages.h"
#include "ScreenRegistry.h"
#include "TextBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kRuns = 5;

void note(const QString& text) { std::printf("# %s\n", text.toUtf8().constData()); }

template <class Screen> void closeScreen()
{
    if (Screen* screen = ScreenRegistry::find<Screen>())
        screen->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens a screen and paints it, as its first showing on screen does, until shown() holds; the
// median of several openings of a closed screen.
template <class Screen>
double median(const std::function<void()>& open, const std::function<bool(Screen*)>& shown, bool* ok)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        closeScreen<Screen>();
        QElapsedTimer timer;
        timer.start();
        open();
        Screen* screen = ScreenRegistry::find<Screen>();
        QApplication::processEvents();
        screen->grab();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (!shown(screen))
            *ok = false;
    }
    closeScreen<Screen>();
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QString numberIn(QWidget* screen) { return screen->findChild<TextBox*>(QStringLiteral("Text1"))->text(); }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QString employee;
    if (const int at = arguments.indexOf("--employee"); at >= 0 && at + 1 < arguments.size()) {
        employee = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: bench-employee-screens FILE [--employee NUMBER]\n");
        return 1;
    }
    const QFileInfo file(arguments.at(0));
    if (!file.isFile()) {
        std::fprintf(stderr, "bench-employee-screens: no file %s\n", qPrintable(file.absoluteFilePath()));
        return 1;
    }
    // The screens open mang.mdb in the working directory.
    QTemporaryDir folder;
    if (!QFile::link(file.absoluteFilePath(), folder.filePath("mang.mdb"))
        || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "bench-employee-screens: cannot use %s as mang.mdb\n",
            qPrintable(file.absoluteFilePath()));
        return 1;
    }
    bool ok = true;
    Messages::setResponder([&ok](const Messages::Shown& shown) {
        note("message: " + shown.text);
        ok = false;
        return false;
    });

    int employees = 0;
    {
        // Loads the driver and warms the file cache, so that the figures are the screens' own.
        BoundView warm;
        warm.setRecordSource(QStringLiteral("select * from mang"));
        warm.refresh();
        employees = warm.rows();
        if (employee.isEmpty() && employees > 0 && warm.moveTo(employees / 2))
            employee = warm.currentText(QStringLiteral("员工编号"));
    }

    const double listMs = median<Form1>([] { Form1::showForModify(); },
        [](Form1* list) {
            return list->findChild<DataGrid*>(QStringLiteral("DataGrid1"))->model()->rowCount() > 0;
        },
        &ok);
    const double formMs = median<Form2>(
        [] { ScreenRegistry::show<Form2>(); }, [](Form2* form) { return !numberIn(form).isEmpty(); }, &ok);
    const double formOnOneMs = median<Form2>([&employee] { Form2::showOnEmployee(employee); },
        [&employee](Form2* form) { return numberIn(form) == employee; }, &ok);
    const double detailMs = median<Form8>([&employee] { Form8::showOnEmployee(employee); },
        [&employee](Form8* view) { return numberIn(view) == employee; }, &ok);

    note(QStringLiteral("%1: %2 employees; one employee: %3; median of %4 openings")
             .arg(file.absoluteFilePath())
             .arg(employees)
             .arg(employee)
             .arg(kRuns));
    std::printf("Form1 first rows shown: %.1f ms\n", listMs);
    std::printf("Form2 first employee shown: %.1f ms\n", formMs);
    std::printf("Form2 on one employee shown: %.1f ms\n", formOnOneMs);
    std::printf("Form8 on one employee shown: %.1f ms\n", detailMs);
    return ok && employees > 0 ? 0 : 2;
}
