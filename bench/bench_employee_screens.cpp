// bench-employee-screens: how long the employee list, the record form and the detail view take to
// show their first rows on a large file; the sqlite3 shell reading the same rows is the baseline.
#include "DataGrid.h"
#include "Form1.h"
#include "Form2.h"
#include "Form8.h"
#include "Messages.h"
#include "ScreenBench.h"
#include "ScreenRegistry.h"
#include "TextBox.h"

#include <QApplication>

#include <cstdio>

namespace {

// Used for shell runs and screen openings alike, so both medians are the third smallest of 5
// times.
const int kRuns = 5;

// Needs a screen with a TextBox named Text1, whose text tells which employee is shown.
QString numberIn(QWidget* screen) { return screen->findChild<TextBox*>(QStringLiteral("Text1"))->text(); }

} // namespace

int main(int argc, char** argv)
{
    Bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    // Holds the temporary folder with mang.mdb until main ends, so the file stays in place while
    // screens open it.
    std::optional<Bench::ScreenSetup> setup = Bench::setUpScreens("bench-employee-screens", app.arguments().mid(1));
    if (!setup)
        return 1;
    const QString employee
        = setup->employee.isEmpty() ? Bench::middleEmployee(setup->file, QStringLiteral("mang")) : setup->employee;
    // Set by a message box or by a screen that does not show what it should; both lambdas and
    // responder keep its address.
    bool failed = false;
    Messages::setResponder(Bench::failOnMessage(&failed));

    const QString all = QStringLiteral("select * from mang");
    const QString one = QStringLiteral("select * from mang where 员工编号 = ?");
    // The shell goes first, so that neither side is timed on a cold file cache.
    const Bench::CliRun allCli = Bench::cliBaseline(setup->file, all, {}, kRuns);
    const Bench::CliRun oneCli = Bench::cliBaseline(setup->file, one, { employee }, kRuns);
    // Counts rows through mang.mdb in the working directory, so it has to follow setUpScreens; a
    // count of 0 fails the run at the end.
    const int employees = Bench::warmUp(all);

    // One row in the grid's model is enough to count as shown, while the baseline prints the whole
    // table.
    const double listMs = Bench::medianOpening<Form1>(
        kRuns, [] { Form1::showForModify(); },
        [](Form1* list) { return list->findChild<DataGrid*>(QStringLiteral("DataGrid1"))->model()->rowCount() > 0; },
        &failed);
    const double formMs = Bench::medianOpening<Form2>(
        kRuns, [] { ScreenRegistry::show<Form2>(); }, [](Form2* form) { return !numberIn(form).isEmpty(); }, &failed);
    // The number on the form is compared with the one asked for, so opening on another employee
    // fails the run.
    const double formOnOneMs = Bench::medianOpening<Form2>(
        kRuns, [&employee] { Form2::showOnEmployee(employee); },
        [&employee](Form2* form) { return numberIn(form) == employee; }, &failed);
    // The result of the call is dropped because the check on Text1 decides whether the view came
    // up.
    const double detailMs = Bench::medianOpening<Form8>(
        kRuns, [&employee] { (void)Form8::showOnEmployee(employee); },
        [&employee](Form8* view) { return numberIn(view) == employee; }, &failed);

    Bench::note(QStringLiteral("%1: %2 employees; one employee: %3; median of %4 openings; baseline: sqlite3 "
                               "shell printing the same rows to /dev/null")
                    .arg(setup->file)
                    .arg(employees)
                    .arg(employee)
                    .arg(kRuns));
    Bench::figure("Form1 first rows shown", listMs, "ms", allCli.ms);
    Bench::figure("Form2 first employee shown", formMs, "ms", allCli.ms);
    Bench::figure("Form2 on one employee shown", formOnOneMs, "ms", oneCli.ms);
    Bench::figure("Form8 on one employee shown", detailMs, "ms", oneCli.ms);
    // The times do not affect the exit code; only messages, wrong content, an empty table or a
    // failed shell run do.
    return !failed && employees > 0 && allCli.ok && oneCli.ok ? 0 : 2;
}
