// bench-query-screens: how long each query button of the three query screens takes to show its
// first rows on a large file; the sqlite3 shell running the same statement is the baseline.
#include "BenchSupport.h"
#include "BoundView.h"
#include "ComboBox.h"
#include "Connection.h"
#include "DataGrid.h"
#include "Form13.h"
#include "Form4.h"
#include "Form6.h"
#include "Form9.h"
#include "Messages.h"
#include "ScreenRegistry.h"
#include "TextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>
#include <vector>

namespace {

// Opens Form4, Form9 and Form13 in turn, fills in the inputs of each query, clicks its button
// kRuns times and reports the median beside the sqlite3 shell's time for the statement left in the
// screen's data control. The inputs come from the row of one employee, read before any screen
// opens. benchScreen walks the buttons and clickAndPaint does the timing, while benchStaging times
// the print button of Form4 on its own. A failed baseline or a set failure flag does not stop the
// run; it only turns the exit status into 2.
const int kRuns = 5;

// The columns of one employee, which the single-field and pair queries look for.
QHash<QString, QString> employeeRow(const QString& file, const QString& number)
{
    // The hash stays empty when the file does not open, the query fails or the number is unknown,
    // and main reports all three as a missing employee.
    QHash<QString, QString> row;
    Connection connection;
    if (!connection.openFile(file))
        return row;
    QSqlQuery query(connection.database());
    query.prepare(QStringLiteral("SELECT * FROM mang WHERE 员工编号 = ?"));
    query.addBindValue(number);
    // Only the first match is read. Values are keyed by column name, and a NULL column becomes an
    // empty string.
    if (query.exec() && query.next())
        for (int i = 0; i < query.record().count(); ++i)
            row.insert(query.record().fieldName(i), query.value(i).toString());
    return row;
}

struct Button {
    QString title;
    QString name; // object name on the screen; "name" for the screen's 查询姓名
    // Runs once per button, before its timed clicks. It takes the base class, so one list of
    // buttons serves all three screens.
    std::function<void(QueryScreen*)> fill;
};

// Counts the paintings of the grid's rows.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the viewport, so counting does not suppress the
        // painting being timed.
        return false;
    }
};

// A click until the grid has painted its new rows, as they appear on screen: the events after
// the click paint them; should they not, the grid is painted once more. Rows whose count waits
// for the first paint are counted too, as the best statement counts them.
double clickAndPaint(QueryScreen* screen, QPushButton* button)
{
    PaintCounter counter;
    screen->DataGrid1->viewport()->installEventFilter(&counter);
    QElapsedTimer timer;
    timer.start();
    button->click();
    QApplication::processEvents();
    if (counter.paints == 0)
        screen->DataGrid1->grab();
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// The best statements of the same meaning as a screen's record source, for the shell: its count
// on the table that holds one row per row shown, and its first page of 256 rows, once through
// the indexes and once in key order with the condition kept from them (whichever is quicker is
// the best).
QStringList bestStatements(const QString& source)
{
    static const QRegularExpression form(QStringLiteral("^select\\s+\\*\\s+from\\s+(\\w+)\\s*(?:where\\s+(.+))?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(source.trimmed());
    if (!match.hasMatch())
        return {};
    const QString view = match.captured(1).toLower();
    const QString table = view == "gztj" ? "gz" : view == "zgjlcj" ? "zgjl" : view;
    const QString key = view == "gztj" ? "编号" : view == "zgjlcj" ? "id" : "rowid";
    const QString condition = match.captured(2);
    const QString where = condition.isEmpty() ? QString() : " WHERE " + condition;
    const QString count = QStringLiteral("SELECT count(*) FROM %1%2; ").arg(table, where);
    const QString page = QStringLiteral("SELECT * FROM %1%2 ORDER BY %3 LIMIT 256").arg(view, where, key);
    QStringList statements { count + page };
    if (!condition.isEmpty())
        statements << count
                + QStringLiteral("SELECT * FROM %1 WHERE +(%2) ORDER BY %3 LIMIT 256").arg(view, condition, key);
    return statements;
}

// The quickest of the best statements, each the median of five runs of the shell.
Bench::CliRun bestBaseline(const QString& file, const QString& source, const QVariantList& parameters)
{
    Bench::CliRun best;
    for (const QString& statements : bestStatements(source)) {
        const Bench::CliRun run = Bench::cliBaseline(file, statements, parameters, kRuns);
        if (!run.ok)
            return run;
        if (!best.ok || run.ms < best.ms)
            best = run;
    }
    return best;
}

template <class Screen> bool benchScreen(const QString& file, const QList<Button>& buttons)
{
    Screen::showScreen();
    Screen* screen = ScreenRegistry::find<Screen>();
    QApplication::processEvents();
    screen->grab();
    bool ok = true;
    for (const Button& b : buttons) {
        b.fill(screen);
        const QString name = b.name == "name" ? screen->config().nameButton : b.name;
        auto* button = screen->template findChild<QPushButton*>(name);
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run)
            times.push_back(clickAndPaint(screen, button));
        const Bench::CliRun cli
            = Bench::cliBaseline(file, screen->Adodc1->recordSource(), screen->Adodc1->parameters());
        const Bench::CliRun best = bestBaseline(file, screen->Adodc1->recordSource(), screen->Adodc1->parameters());
        ok = ok && cli.ok && best.ok;
        const QString label
            = QStringLiteral("%1 %2 (%3 rows)").arg(screen->objectName(), b.title).arg(screen->Adodc1->rows());
        Bench::figure(label.toUtf8().constData(), Bench::median(times), "ms",
            { { "best statement (count, first 256 rows)", best.ms }, { "every row printed", cli.ms } });
    }
    screen->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// The sqlite3 shell emptying query and copying every employee into it, as the staging does, in
// one transaction or as two statements.
double cliStaging(const QString& file, bool oneTransaction)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start("sqlite3", { file });
    if (!process.waitForStarted())
        return -1;
    const QByteArray steps = "DELETE FROM query;\nINSERT INTO query SELECT * FROM mang ORDER BY rowid;\n";
    process.write(oneTransaction ? "BEGIN;\n" + steps + "COMMIT;\n" : steps);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return process.exitCode() == 0 ? timer.nsecsElapsed() / 1e6 : -1;
}

// "打印/导出" before any query: every employee staged, then the print dialog shown.
bool benchStaging(const QString& file)
{
    std::vector<double> ours, shell, apart;
    for (int run = 0; run < kRuns; ++run) {
        shell.push_back(cliStaging(file, true));
        apart.push_back(cliStaging(file, false));
        Form4::showScreen();
        Form4* screen = ScreenRegistry::find<Form4>();
        QElapsedTimer timer;
        timer.start();
        screen->printButton->click();
        QApplication::processEvents();
        ours.push_back(timer.nsecsElapsed() / 1e6);
        if (Form6* dialog = ScreenRegistry::find<Form6>())
            dialog->close();
        screen->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Bench::figure("Form4 打印/导出 staging every employee", Bench::median(ours), "ms",
        { { "shell DELETE and INSERT … SELECT in one transaction", Bench::median(shell) },
            { "as two statements", Bench::median(apart) } });
    return std::min(*std::min_element(shell.begin(), shell.end()), *std::min_element(apart.begin(), apart.end())) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, because Qt picks its platform plugin there.
    Bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    std::optional<Bench::ScreenSetup> setup = Bench::setUpScreens("bench-query-screens", app.arguments().mid(1));
    if (!setup)
        return 1;
    const QString number
        = setup->employee.isEmpty() ? Bench::middleEmployee(setup->file, QStringLiteral("mang")) : setup->employee;
    const QHash<QString, QString> e = employeeRow(setup->file, number);
    if (e.isEmpty()) {
        Bench::note("no employee " + number);
        return 1;
    }
    bool failed = false;
    Messages::setResponder(Bench::failOnMessage(&failed));
    // Reads the tables before the first timed click, so that the cost of a first read stays out of
    // the figures.
    Bench::warmUp(QStringLiteral("select * from mang"));
    Bench::warmUp(QStringLiteral("select 编号 from gz"));
    Bench::warmUp(QStringLiteral("select id from zgjl"));

    // The inner lambda keeps its own copy of the value, because the reference parameter is gone by
    // the time a button is filled.
    const auto single = [](const QString& value) { return [value](QueryScreen* s) { s->Text1->setText(value); }; };
    // Takes the two text boxes as member pointers and fills them with a whole year: 1980 becomes
    // 1/1/1980 to 12/31/1980.
    const auto dates = [](TextBox* QueryScreen::*from, TextBox* QueryScreen::*to, int year) {
        return [from, to, year](QueryScreen* s) {
            (s->*from)->setText(QStringLiteral("1/1/%1").arg(year));
            (s->*to)->setText(QStringLiteral("12/31/%1").arg(year));
        };
    };
    const QList<Button> buttons = {
        { "查询员工编号", "Command5", single(number) },
        { "查询姓名", "name", single(e.value("姓名")) },
        { "查询性别", "Command9", single(e.value("性别")) },
        { "查询所在部门", "Command6", single(e.value("所在部门")) },
        { "查询岗位", "Command7", single(e.value("岗位名称")) },
        { "查询学历", "Command8", single(e.value("最高学历")) },
        { "查询出生日期 1980", "Command12", dates(&QueryScreen::Text3, &QueryScreen::Text6, 1980) },
        { "查询到岗时间 2010", "Command13", dates(&QueryScreen::Text5, &QueryScreen::Text7, 2010) },
        { "组合查询部门和岗位", "Command10",
            [&e](QueryScreen* s) {
                // The row is captured by reference here, so it must outlive the list of buttons.
                s->DataCombo1->setText(e.value("所在部门"));
                s->DataCombo2->setText(e.value("岗位名称"));
            } },
        { "组合查询专业和学校", "Command11",
            [&e](QueryScreen* s) {
                s->Text8->setText(e.value("所学专业"));
                s->Text4->setText(e.value("毕业学校"));
            } },
        { "取消查询", "Command14", [](QueryScreen*) {} },
    };
    Bench::note(QStringLiteral("%1: one employee %2 (%3); each figure the median of %4 clicks to the painted grid; "
                               "baseline: the sqlite3 shell printing the same statement's rows to /dev/null")
                    .arg(setup->file, number, e.value("姓名"))
                    .arg(kRuns));
    bool ok = benchScreen<Form4>(setup->file, buttons);
    // The call stands to the left of && so that this screen is measured even when an earlier one
    // failed.
    ok = benchScreen<Form9>(setup->file, buttons) && ok;
    ok = benchScreen<Form13>(setup->file, buttons) && ok;
    ok = benchStaging(setup->file) && ok;
    return ok && !failed ? 0 : 2;
}
