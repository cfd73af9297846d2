// bench-training-screens: how long the training list, the training form and the training picker
// take to show their first rows on a large file, and what the list's employee panel costs at each
// row change; the sqlite3 shell reading the same rows is the baseline.
#include "BoundLabel.h"
#include "BoundView.h"
#include "DataGrid.h"
#include "Form11.h"
#include "Form14.h"
#include "Form17.h"
#include "Messages.h"
#include "ScreenBench.h"
#include "ScreenRegistry.h"
#include "TextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <functional>
#include <vector>

namespace {

// Times the opening of Form14, Form11 and Form17, then three actions on open forms: pointing
// Form11 at an employee again, choosing in the picker, and stepping through the rows of the list.
// The sqlite3 baselines and the warm-up reads come first, so the tables have been read before a
// screen is timed. Each stage closes its forms before the next one opens its own. Problems are
// gathered in one flag, which is combined with the row counts and the baselines into the exit
// status at the end.
const int kRuns = 5;
// An upper limit; fewer steps are timed when the table ends sooner.
const int kRowChanges = 200;

using Bench::closeScreen;
using Bench::elapsedMs;

// Above zero is what counts as shown for the list and for the picker.
int gridRows(QWidget* screen) { return screen->findChild<DataGrid*>(QStringLiteral("DataGrid1"))->model()->rowCount(); }

// Compared with the chosen employee to make sure that the form shows the right person and not
// merely that it opened.
QString frameNumber(QWidget* form) { return form->findChild<BoundLabel*>(QStringLiteral("Label5"))->text(); }

} // namespace

int main(int argc, char** argv)
{
    Bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    std::optional<Bench::ScreenSetup> setup = Bench::setUpScreens("bench-training-screens", app.arguments().mid(1));
    if (!setup)
        return 1;
    const QString employee
        = setup->employee.isEmpty() ? Bench::middleEmployee(setup->file, QStringLiteral("zgjl")) : setup->employee;
    bool failed = false;
    Messages::setResponder(Bench::failOnMessage(&failed));

    const QString allTraining = QStringLiteral("select * from zgjl");
    const QString oneTraining = QStringLiteral("select * from zgjlcj where 员工编号 = ?");
    const QString allEmployees = QStringLiteral("select * from mang");
    const QString oneEmployee = QStringLiteral("select * from mang where 员工编号 = ?");
    const Bench::CliRun listCli = Bench::cliBaseline(setup->file, allTraining, {}, kRuns);
    const Bench::CliRun formCli = Bench::cliBaseline(setup->file, oneTraining, { employee }, kRuns);
    const Bench::CliRun pickerCli = Bench::cliBaseline(setup->file, allEmployees, {}, kRuns);
    const Bench::CliRun panelCli = Bench::cliBaseline(setup->file, oneEmployee, { employee }, kRuns);
    // The row counts are kept as well: this one sets the starting row of the stepping test and
    // must be above zero for success.
    const int trainingRows = Bench::warmUp(allTraining);
    const int employees = Bench::warmUp(allEmployees);

    // The first lambda opens the screen, the second decides whether it shows what it should.
    const double listMs = Bench::medianOpening<Form14>(
        kRuns, [] { Form14::showForModify(); }, [](Form14* list) { return gridRows(list) > 0; }, &failed);
    const double formMs = Bench::medianOpening<Form11>(
        kRuns, [&employee] { Form11::showOnEmployee(employee); },
        [&employee](Form11* form) { return frameNumber(form) == employee; }, &failed);

    // A second choice re-points the open form.
    Form11::showOnEmployee(employee);
    // The form was opened by the call just above, so the clock covers only the second call and the
    // repainting. This is a single measurement, not a median.
    QElapsedTimer timer;
    timer.start();
    Form11::showOnEmployee(employee);
    ScreenRegistry::find<Form11>()->grab();
    const double repointMs = elapsedMs(timer);
    // Read before the form is closed, for the summary and the exit status.
    const int formRows = ScreenRegistry::find<Form11>()->findChild<BoundView*>(QStringLiteral("Adodc1"))->rows();
    closeScreen<Form11>();

    const double pickerMs = Bench::medianOpening<Form17>(
        kRuns, [] { Form17::showScreen(); }, [](Form17* picker) { return gridRows(picker) > 0; }, &failed);
    // "选择" in an open picker until the training form shows the employee.
    Form17::showScreen();
    Form17* picker = ScreenRegistry::find<Form17>();
    QApplication::processEvents();
    std::vector<double> chooseTimes;
    for (int run = 0; run < kRuns; ++run) {
        // Closed before the clock restarts, so each choice has to open the training form afresh
        // while the picker stays open.
        closeScreen<Form11>();
        timer.restart();
        picker->Command1->click();
        Form11* form = ScreenRegistry::find<Form11>();
        QApplication::processEvents();
        form->grab();
        chooseTimes.push_back(elapsedMs(timer));
        if (frameNumber(form) != picker->Text1->text())
            failed = true;
    }
    closeScreen<Form11>();
    closeScreen<Form17>();

    // The list's panel follows each row the user steps to, from the middle of the table on.
    Form14::showForModify();
    Form14* list = ScreenRegistry::find<Form14>();
    // Paints the list before the stepping begins, so that its first painting does not count as a
    // row change.
    list->grab();
    auto* grid = list->findChild<DataGrid*>(QStringLiteral("DataGrid1"));
    const int column = grid->viewColumn(QStringLiteral("员工编号"));
    // With 10000 rows the start is 5000 and rows 5001 to 5200 are timed; with 250 rows the start
    // is 125 and the steps end at row 249, after 124 changes.
    const int start = trainingRows / 2;
    // Placed on the starting row without timing, so that the first measured change is a step of
    // one row like the others.
    grid->setCurrentIndex(grid->model()->index(start, column));
    std::vector<double> changeTimes;
    for (int row = start + 1; row <= start + kRowChanges && row < gridRows(list); ++row) {
        timer.restart();
        grid->setCurrentIndex(grid->model()->index(row, column));
        // No events are processed in between, so the figure holds what the change of row sets off
        // directly, not the later repainting.
        changeTimes.push_back(elapsedMs(timer));
    }
    // After the last step the panel must show a name; an empty one means that it did not follow
    // the rows.
    const QString panelName = list->findChild<BoundLabel*>(QStringLiteral("Label6"))->text();
    if (panelName.isEmpty())
        failed = true;
    closeScreen<Form14>();

    Bench::note(QStringLiteral("%1: %2 training rows, %3 employees; Form11 on %4 (%5 rows); median of %6 "
                               "openings, %7 row changes; baseline: sqlite3 shell printing the same rows to "
                               "/dev/null")
                    .arg(setup->file)
                    .arg(trainingRows)
                    .arg(employees)
                    .arg(employee)
                    .arg(formRows)
                    .arg(kRuns)
                    .arg(changeTimes.size()));
    Bench::figure("Form14 first rows shown", listMs, "ms", listCli.ms);
    Bench::figure("Form11 on one employee shown", formMs, "ms", formCli.ms);
    Bench::figure("Form11 re-pointed to one employee", repointMs, "ms", formCli.ms);
    Bench::figure("Form17 first rows shown", pickerMs, "ms", pickerCli.ms);
    Bench::figure("Form17 choice to Form11 shown", Bench::median(chooseTimes), "ms", formCli.ms);
    Bench::figure("Form14 row change with panel refresh", Bench::median(changeTimes), "ms", panelCli.ms);
    // Succeeds only if the flag is clear, both the list and the form had rows, and all four
    // baselines ran.
    return !failed && trainingRows > 0 && formRows > 0 && listCli.ok && formCli.ok && pickerCli.ok && panelCli.ok ? 0
                                                                                                                  : 2;
}
