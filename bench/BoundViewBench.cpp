// bench-boundview: how fast a bound view shows its first rows, what memory it takes, and whether
// another connection can still write while it is open; the sqlite3 shell reading the same rows
// is the baseline.
#include "BenchSupport.h"
#include "BoundView.h"
#include "Connection.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

const int kFirstRows = 30;
const int kWriteLimitMs = 1000; // a blocked writer waits out the busy timeout (5 s)

// The table a write through this record source would reach.
const SourceDef* writtenTable(const QString& source)
{
    // Captures the first word after from, past an opening bracket or quote: "select * from [mang]
    // where ..." gives mang. A source without from is taken whole as the name.
    static const QRegularExpression from(
        QStringLiteral("\\bfrom\\s+\\[?\"?(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    const auto match = from.match(source);
    QString name = match.hasMatch() ? match.captured(1) : source.trimmed();
    // Rows read through gztj are written to gz, and those of zgjlcj to zgjl, so the write test has
    // to aim at the latter tables.
    if (name.compare("gztj", Qt::CaseInsensitive) == 0)
        name = "gz";
    else if (name.compare("zgjlcj", Qt::CaseInsensitive) == 0)
        name = "zgjl";
    // A null result means the name is not in the schema, and main then stops with the usage-level
    // exit code 1.
    return Schema::source(name);
}

// Inserts one row and removes it again on a connection of its own; the time of the insert, or
// a negative value when it failed.
double timedWrite(const QString& file, const SourceDef& table, QString* error)
{
    Connection connection;
    if (Status opened = connection.openFile(file); !opened) {
        *error = opened.description();
        return -1;
    }
    // The first text column takes the marker value; the insert leaves every other column to its
    // default.
    QString column;
    for (const ColumnDef& c : table.columns)
        if (c.type == ColumnType::Text) {
            column = c.name;
            break;
        }
    QSqlQuery query(connection.database());
    QElapsedTimer timer;
    // Opening the connection stays outside the time. No transaction is begun here, so the insert
    // commits by itself and its time includes any wait for a lock.
    timer.start();
    query.prepare(QStringLiteral("INSERT INTO %1 (\"%2\") VALUES (?)").arg(table.name, column));
    query.addBindValue(QStringLiteral("BENCHW"));
    if (!query.exec()) {
        *error = query.lastError().text();
        return -1;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    // The row is found again by its rowid, not by the marker, so the delete cannot touch a row
    // that happens to hold the same text.
    const qint64 rowid = query.lastInsertId().toLongLong();
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table.name));
    query.addBindValue(rowid);
    query.exec();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QVariantList parameters;
    // Each --param is cut out together with its value, so the search finds the next one and the
    // values keep the order of the ? marks. A last --param without a value stays in the list and
    // leads to the usage text.
    for (int i = arguments.indexOf("--param"); i >= 0; i = arguments.indexOf("--param")) {
        if (i + 1 >= arguments.size())
            break;
        parameters << arguments.at(i + 1);
        arguments.remove(i, 2);
    }
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: bench-boundview FILE \"RECORD SOURCE\" [--param VALUE]...\n");
        return 1;
    }
    const QString file = QFileInfo(arguments.at(0)).absoluteFilePath();
    const QString source = arguments.at(1);
    const SourceDef* table = writtenTable(source);
    if (!table) {
        std::fprintf(stderr, "bench-boundview: no table of ours in \"%s\"\n", source.toUtf8().constData());
        return 1;
    }
    Bench::note(QStringLiteral("%1 on %2%3; baseline: sqlite3 shell printing every row to /dev/null")
                    .arg(source, file,
                        parameters.isEmpty() ? QString() : " with " + QVariant(parameters).toStringList().join(", ")));

    // Without a view, once to load the driver before memory is measured and once as the
    // writer's baseline.
    QString error;
    timedWrite(file, *table, &error);
    const double writeAlone = timedWrite(file, *table, &error);
    if (writeAlone < 0) {
        std::fprintf(stderr, "bench-boundview: cannot write %s: %s\n", qPrintable(table->name), qPrintable(error));
        return 2;
    }
    // Runs before the view is timed, so the view also finds the file in the system's cache.
    const Bench::CliRun cli = Bench::cliBaseline(file, source, parameters);

    // The starting point of both growth figures, taken once the driver is loaded and the shell
    // runs are over.
    const Bench::Memory before = Bench::memoryNow();
    QElapsedTimer timer;
    // The time runs from constructing the view through refresh to reading every column of up to 30
    // rows.
    timer.start();
    BoundView view(QStringLiteral("Data Source=%1;").arg(file));
    view.setRecordSource(source, parameters);
    if (Status refreshed = view.refresh(); !refreshed) {
        std::fprintf(stderr, "bench-boundview: %s\n", refreshed.description().toUtf8().constData());
        return 2;
    }
    qsizetype shownChars = 0;
    for (int row = 0; row < std::min(kFirstRows, view.rows()); ++row)
        for (int column = 0; column < view.columns().size(); ++column)
            shownChars += view.text(row, column).size();
    const double firstRowsMs = timer.nsecsElapsed() / 1e6;
    const Bench::Memory opened = Bench::memoryNow();

    // The view is still open here, which is the point of the test. A negative time is a failed
    // insert, and 1000 ms or more counts as blocked.
    const double writeWithView = timedWrite(file, *table, &error);
    const bool writerFree = writeWithView >= 0 && writeWithView < kWriteLimitMs;

    timer.restart();
    // One column is enough to visit each row; the sizes add to the same sum as before, so these
    // reads have a use too.
    for (int row = 0; row < view.rows(); ++row)
        shownChars += view.text(row, 0).size();
    const double scrollMs = timer.nsecsElapsed() / 1e6;
    const Bench::Memory scrolled = Bench::memoryNow();
    // Repeated because reading on to the last row may change what the view holds open.
    const double writeAfterScroll = timedWrite(file, *table, &error);

    std::printf("rows: %d rows (baseline: %d rows)\n", view.rows(), view.rows());
    Bench::figure("first rows shown", firstRowsMs, "ms", cli.ms);
    // Growth is the peak so far less the resident size before the view: 40 MiB before and a peak
    // of 65 give 25. The baseline is the shell's whole peak, not a growth.
    Bench::figure("peak rss growth to first rows", opened.peakMiB - before.rssMiB, "MiB", cli.peakMiB);
    Bench::figure("rss growth after scrolling", scrolled.rssMiB - before.rssMiB, "MiB", cli.peakMiB);
    Bench::figure("scroll all rows", scrollMs, "ms", cli.ms);
    Bench::figure("write while view open", writeWithView, "ms", writeAlone);
    Bench::figure("write after scrolling", writeAfterScroll, "ms", writeAlone);
    std::printf("writer not blocked: %s\n", writerFree && writeAfterScroll >= 0 ? "yes" : "NO");
    // timedWrite sets the text on failure and does not clear it on success, so a failure of any
    // earlier write still shows here.
    if (!error.isEmpty())
        Bench::note("write failed: " + error);
    if (shownChars < 0) // keeps the reads from being optimised away
        return 3;
    // Slow figures alone do not fail the run; a blocked or failed write or a failed shell run
    // does.
    return writerFree && writeAfterScroll >= 0 && cli.ok ? 0 : 2;
}
