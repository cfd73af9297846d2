// bench-wage-screens: how long the wage screens take to show their first rows on a large file,
// and what memory the wage records grid takes; the sqlite3 shell reading the same rows is the baseline.
#include "BenchSupport.h"
#include "BoundView.h"
#include "DataGrid.h"
#include "Form16.h"
#include "Form7.h"
#include "Messages.h"
#include "NavigationBar.h"
#include "ScreenRegistry.h"
#include "frmgz.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>

namespace {

// Painting the window reads the rows its grid shows, as the first paint on screen does.
double showAndPaint(QWidget* window)
{
    QElapsedTimer timer;
    timer.start();
    // Pending show and layout events are handled first, so the grab paints the window in its
    // settled state.
    QApplication::processEvents();
    window->grab();
    return timer.nsecsElapsed() / 1e6;
}

// What follows the first paint (the grid's rows after the first page are counted) is over long
// before a clerk's first click.
void settle() { QApplication::processEvents(); }

// The sqlite3 shell storing one wage row by its key, as a store does (process start included).
double cliStore(const QString& file, const QString& key)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(
        "sqlite3", { file, QStringLiteral("UPDATE gz SET 底薪 = 底薪 WHERE 编号 = %1").arg(key.toLongLong()) });
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? timer.nsecsElapsed() / 1e6 : -1;
}

void closeWindow(QWidget* window)
{
    window->close();
    // Carries out a deletion posted by the close at once, so the old window does not linger into
    // the next measurement.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "更新" with one changed row on a newly opened grid, then once more (medians of five openings);
// the row ends as it was.
struct StoreTimes {
    double first = 0, later = 0, shell = 0;
};
StoreTimes benchStores(const QString& file)
{
    std::vector<double> first, later, shell;
    for (int round = 0; round < 5; ++round) {
        frmgz::showScreen();
        frmgz* grid = ScreenRegistry::find<frmgz>();
        showAndPaint(grid);
        settle();
        BoundView* view = grid->datPrimaryRS;
        const QString stored = view->currentText(QStringLiteral("底薪"));
        for (const QString& value : { QString::number(stored.toDouble() + 1), stored }) {
            if (!view->setCurrentText(QStringLiteral("底薪"), value))
                return {};
            QElapsedTimer timer;
            timer.start();
            grid->cmdUpdate->click();
            QApplication::processEvents();
            (value == stored ? later : first).push_back(timer.nsecsElapsed() / 1e6);
            if (view->isCurrentDirty())
                return {};
        }
        shell.push_back(cliStore(file, view->currentText(QStringLiteral("编号"))));
        closeWindow(grid);
    }
    return { Bench::median(first), Bench::median(later), Bench::median(shell) };
}

// The last row reached on a newly opened grid, by "最后一条" or by Ctrl+End in the grid, until
// painted (medians of five openings).
struct LastRowTimes {
    double button = 0, keys = 0;
    bool reached = true;
};
LastRowTimes benchLastRow()
{
    std::vector<double> button, keys;
    LastRowTimes times;
    for (int round = 0; round < 10; ++round) {
        frmgz::showScreen();
        frmgz* grid = ScreenRegistry::find<frmgz>();
        grid->DataGrid1->setFocus(); // where the clerk's keys go
        showAndPaint(grid);
        settle();
        QElapsedTimer timer;
        timer.start();
        if (round % 2 == 0) {
            grid->navigation->findChild<QAbstractButton*>(QStringLiteral("last"))->click();
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(grid->DataGrid1, &press);
        }
        grid->grab();
        (round % 2 == 0 ? button : keys).push_back(timer.nsecsElapsed() / 1e6);
        const int last = grid->datPrimaryRS->rows() - 1;
        times.reached = times.reached && (round % 2 == 1 || grid->datPrimaryRS->currentRow() == last)
            && !grid->datPrimaryRS->text(last, 0).isEmpty();
        closeWindow(grid);
    }
    times.button = Bench::median(button);
    times.keys = Bench::median(keys);
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    Bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    std::optional<Bench::ScreenSetup> setup = Bench::setUpScreens("bench-wage-screens", app.arguments().mid(1));
    if (!setup)
        return 1;
    const QString employee
        = setup->employee.isEmpty() ? Bench::middleEmployee(setup->file, QStringLiteral("gz")) : setup->employee;
    bool failed = false;
    Messages::setResponder(Bench::failOnMessage(&failed));

    const Bench::CliRun gridCli = Bench::cliBaseline(setup->file,
        QStringLiteral(
            "select 编号,员工编号,补贴,底薪,房贴,加班费,奖金,住房公积金,养老金,医疗保险,所得税,计发时间 from "
            "gz"));
    const Bench::CliRun oneCli
        = Bench::cliBaseline(setup->file, QStringLiteral("select * from gz where 员工编号 = ?"), { employee });
    const Bench::CliRun pickerCli = Bench::cliBaseline(setup->file, QStringLiteral("select * from mang"));
    Bench::warmUp(QStringLiteral("select 编号 from gz"));

    const Bench::Memory before = Bench::memoryNow();
    QElapsedTimer timer;
    timer.start();
    frmgz::showScreen();
    frmgz* grid = ScreenRegistry::find<frmgz>();
    showAndPaint(grid);
    const double gridMs = timer.nsecsElapsed() / 1e6;
    const double gridRss = Bench::memoryNow().rssMiB - before.rssMiB;
    const int wageRows = grid->datPrimaryRS->rows();
    const QString firstKey = grid->datPrimaryRS->currentText(QStringLiteral("编号"));
    closeWindow(grid);
    const StoreTimes stores = benchStores(setup->file);
    const LastRowTimes lastRow = benchLastRow();
    const Bench::CliRun lastCli = Bench::cliBaseline(setup->file,
        QStringLiteral(
            "select 编号,员工编号,补贴,底薪,房贴,加班费,奖金,住房公积金,养老金,医疗保险,所得税,计发时间 from "
            "gz order by 编号 desc limit 50"),
        {}, 5);

    timer.restart();
    const Status opened = Form7::showOnEmployee(employee);
    Form7* form = ScreenRegistry::find<Form7>();
    showAndPaint(form);
    const double formMs = timer.nsecsElapsed() / 1e6;
    const int employeeRows = form->Adodc1->rows();
    // A second choice in the picker re-points the open form: the view's own lookup alone.
    timer.restart();
    const Status repointed = Form7::showOnEmployee(employee);
    showAndPaint(form);
    const double repointMs = timer.nsecsElapsed() / 1e6;
    closeWindow(form);

    timer.restart();
    Form16::showScreen();
    Form16* picker = ScreenRegistry::find<Form16>();
    showAndPaint(picker);
    const double pickerMs = timer.nsecsElapsed() / 1e6;
    const int employees = picker->Adodc1->rows();
    closeWindow(picker);

    Bench::note(QStringLiteral("%1: %2 wage rows (first 编号 %3), %4 employees; Form7 on %5 (%6 rows); "
                               "baseline: sqlite3 shell printing the same rows to /dev/null")
                    .arg(setup->file)
                    .arg(wageRows)
                    .arg(firstKey)
                    .arg(employees)
                    .arg(employee)
                    .arg(employeeRows));
    Bench::figure("frmgz first rows shown", gridMs, "ms", gridCli.ms);
    Bench::figure("frmgz rss growth", gridRss, "MiB", gridCli.peakMiB);
    Bench::figure("frmgz first 更新 of one changed row", stores.first, "ms", stores.shell);
    Bench::figure("frmgz later 更新 of one changed row", stores.later, "ms", stores.shell);
    Bench::figure("frmgz 最后一条 on a newly opened grid, painted", lastRow.button, "ms", lastCli.ms);
    Bench::figure("frmgz Ctrl+End on a newly opened grid, painted", lastRow.keys, "ms", lastCli.ms);
    Bench::figure("Form7 on one employee shown", formMs, "ms", oneCli.ms);
    Bench::figure("Form7 re-pointed to one employee", repointMs, "ms", oneCli.ms);
    Bench::figure("Form16 first rows shown", pickerMs, "ms", pickerCli.ms);
    if (!opened)
        Bench::note("Form7: " + opened.description());
    const bool baselinesRan
        = gridCli.ok && oneCli.ok && pickerCli.ok && lastCli.ok && stores.first > 0 && stores.shell > 0;
    return opened && repointed && !failed && wageRows > 0 && lastRow.reached && baselinesRan ? 0 : 2;
}
