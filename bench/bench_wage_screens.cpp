// bench-wage-screens: how long the wage screens take to show their first rows on a large file,
// and what memory the wage records grid takes.
#include "BoundView.h"
#include "Connection.h"
#include "DataGrid.h"
#include "Form16.h"
#include "Form7.h"
#include "Messages.h"
#include "ScreenRegistry.h"
#include "frmgz.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double rssMiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "VmRSS:")
            return parts[1].toDouble() / 1024.0;
    }
    return 0;
}

void figure(const char* name, double value, const char* unit)
{
    std::printf("%s: %.1f %s\n", name, value, unit);
}

void note(const QString& text) { std::printf("# %s\n", text.toUtf8().constData()); }

// Painting the window reads the rows its grid shows, as the first paint on screen does.
double showAndPaint(QWidget* window)
{
    QElapsedTimer timer;
    timer.start();
    QApplication::processEvents();
    window->grab();
    return timer.nsecsElapsed() / 1e6;
}

// The employee of the wage row in the middle of the file, so that the lookup is no lucky first hit.
QString middleEmployee(const QString& file)
{
    Connection connection;
    if (!connection.openFile(file))
        return {};
    QSqlQuery query(connection.database());
    query.exec(QStringLiteral(
        "SELECT 员工编号 FROM gz ORDER BY rowid LIMIT 1 OFFSET (SELECT count(*) / 2 FROM gz)"));
    return query.next() ? query.value(0).toString() : QString();
}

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
        std::fprintf(stderr, "usage: bench-wage-screens FILE [--employee NUMBER]\n");
        return 1;
    }
    const QFileInfo file(arguments.at(0));
    if (!file.isFile()) {
        std::fprintf(stderr, "bench-wage-screens: no file %s\n", qPrintable(file.absoluteFilePath()));
        return 1;
    }
    // The screens open mang.mdb in the working directory.
    QTemporaryDir folder;
    if (!QFile::link(file.absoluteFilePath(), folder.filePath("mang.mdb"))
        || !QDir::setCurrent(folder.path())) {
        std::fprintf(
            stderr, "bench-wage-screens: cannot use %s as mang.mdb\n", qPrintable(file.absoluteFilePath()));
        return 1;
    }
    if (employee.isEmpty())
        employee = middleEmployee(file.absoluteFilePath());
    bool failed = false;
    Messages::setResponder([&failed](const Messages::Shown& shown) {
        note("message: " + shown.text);
        failed = true;
        return true;
    });

    {
        // Loads the driver and warms the file cache, so that the figures are the screens' own.
        BoundView warm;
        warm.setRecordSource(QStringLiteral("select 编号 from gz"));
        warm.refresh();
    }

    const double before = rssMiB();
    QElapsedTimer timer;
    timer.start();
    frmgz::showScreen();
    frmgz* grid = ScreenRegistry::find<frmgz>();
    showAndPaint(grid);
    const double gridMs = timer.nsecsElapsed() / 1e6;
    const double gridRss = rssMiB() - before;
    const int wageRows = grid->datPrimaryRS->rows();
    const QString firstKey = grid->datPrimaryRS->currentText(QStringLiteral("编号"));
    grid->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    timer.restart();
    const Status opened = Form7::showOnEmployee(employee);
    Form7* form = ScreenRegistry::find<Form7>();
    showAndPaint(form);
    const double formMs = timer.nsecsElapsed() / 1e6;
    const int employeeRows = form->Adodc1->rows();
    // A second choice in the picker re-points the open form: the view's own lookup alone.
    timer.restart();
    Form7::showOnEmployee(employee);
    showAndPaint(form);
    const double repointMs = timer.nsecsElapsed() / 1e6;
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    timer.restart();
    Form16::showScreen();
    Form16* picker = ScreenRegistry::find<Form16>();
    showAndPaint(picker);
    const double pickerMs = timer.nsecsElapsed() / 1e6;
    const int employees = picker->Adodc1->rows();
    picker->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    note(QStringLiteral("%1: %2 wage rows (first 编号 %3), %4 employees; Form7 on %5 (%6 rows)")
             .arg(file.absoluteFilePath())
             .arg(wageRows)
             .arg(firstKey)
             .arg(employees)
             .arg(employee)
             .arg(employeeRows));
    figure("frmgz first rows shown", gridMs, "ms");
    figure("frmgz rss growth", gridRss, "MiB");
    figure("Form7 on one employee shown", formMs, "ms");
    figure("Form7 re-pointed to one employee", repointMs, "ms");
    figure("Form16 first rows shown", pickerMs, "ms");
    if (!opened)
        note("Form7: " + opened.description());
    return opened && !failed && wageRows > 0 ? 0 : 2;
}
