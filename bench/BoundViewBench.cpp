// bench-boundview: how fast a bound view shows its first rows, what memory it takes, and whether
// another connection can still write while it is open; the sqlite3 shell reading the same rows
// is the baseline.
#include "BoundView.h"
#include "Connection.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

#include <sys/resource.h>

namespace {

const int kFirstRows = 30;
const int kWriteLimitMs = 1000; // a blocked writer waits out the busy timeout (5 s)

struct Memory {
    double rssMiB = 0;
    double peakMiB = 0;
};

// VmRSS and VmHWM of this process.
Memory memoryNow()
{
    Memory m;
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "VmRSS:")
            m.rssMiB = parts[1].toDouble() / 1024.0;
        else if (parts.size() >= 2 && parts[0] == "VmHWM:")
            m.peakMiB = parts[1].toDouble() / 1024.0;
    }
    return m;
}

void figure(const char* name, double value, const char* unit, double baseline)
{
    std::printf("%s: %.1f %s (baseline: %.1f %s)\n", name, value, unit, baseline, unit);
}

void note(const QString& text) { std::printf("# %s\n", text.toUtf8().constData()); }

struct CliRun {
    bool ok = false;
    double ms = 0;
    double peakMiB = 0;
};

QString cliLiteral(const QVariant& value)
{
    QString text = value.toString();
    text.replace('\'', "''");
    return '\'' + text + '\'';
}

// The sqlite3 shell printing every row of the record source to /dev/null.
CliRun runCli(const QString& file, const QString& source, const QVariantList& parameters)
{
    QString script;
    for (int i = 0; i < parameters.size(); ++i)
        script += QStringLiteral(".parameter set ?%1 %2\n").arg(i + 1).arg(cliLiteral(parameters.at(i)));
    QString statement = source.trimmed();
    if (!statement.startsWith("select", Qt::CaseInsensitive))
        statement = "SELECT * FROM " + statement;
    script += statement + ";\n";

    CliRun run;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start("sqlite3", { "-readonly", file });
    if (!process.waitForStarted()) {
        note("sqlite3 not found: install the Debian package sqlite3 for the baseline");
        return run;
    }
    process.write(script.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(-1);
    run.ms = timer.nsecsElapsed() / 1e6;
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run.ok)
        note("sqlite3 failed: " + QString::fromUtf8(process.readAllStandardError()).trimmed());
    struct rusage usage;
    if (getrusage(RUSAGE_CHILDREN, &usage) == 0)
        run.peakMiB = usage.ru_maxrss / 1024.0;
    return run;
}

// The table a write through this record source would reach.
const SourceDef* writtenTable(const QString& source)
{
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+\\[?\"?(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    const auto match = from.match(source);
    QString name = match.hasMatch() ? match.captured(1) : source.trimmed();
    if (name.compare("gztj", Qt::CaseInsensitive) == 0)
        name = "gz";
    else if (name.compare("zgjlcj", Qt::CaseInsensitive) == 0)
        name = "zgjl";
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
    QString column;
    for (const ColumnDef& c : table.columns)
        if (c.type == ColumnType::Text) {
            column = c.name;
            break;
        }
    QSqlQuery query(connection.database());
    QElapsedTimer timer;
    timer.start();
    query.prepare(QStringLiteral("INSERT INTO %1 (\"%2\") VALUES (?)").arg(table.name, column));
    query.addBindValue(QStringLiteral("BENCHW"));
    if (!query.exec()) {
        *error = query.lastError().text();
        return -1;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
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
    note(QStringLiteral("%1 on %2%3; baseline: sqlite3 shell printing every row to /dev/null")
             .arg(source, file,
                  parameters.isEmpty() ? QString()
                                       : " with " + QVariant(parameters).toStringList().join(", ")));

    // Without a view, once to load the driver before memory is measured and once as the
    // writer's baseline.
    QString error;
    timedWrite(file, *table, &error);
    const double writeAlone = timedWrite(file, *table, &error);
    if (writeAlone < 0) {
        std::fprintf(stderr, "bench-boundview: cannot write %s: %s\n", qPrintable(table->name), qPrintable(error));
        return 2;
    }
    runCli(file, source, parameters); // warms the file cache for both sides alike
    const CliRun cli = runCli(file, source, parameters);

    const Memory before = memoryNow();
    QElapsedTimer timer;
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
    const Memory opened = memoryNow();

    const double writeWithView = timedWrite(file, *table, &error);
    const bool writerFree = writeWithView >= 0 && writeWithView < kWriteLimitMs;

    timer.restart();
    for (int row = 0; row < view.rows(); ++row)
        shownChars += view.text(row, 0).size();
    const double scrollMs = timer.nsecsElapsed() / 1e6;
    const Memory scrolled = memoryNow();
    const double writeAfterScroll = timedWrite(file, *table, &error);

    std::printf("rows: %d rows (baseline: %d rows)\n", view.rows(), view.rows());
    figure("first rows shown", firstRowsMs, "ms", cli.ms);
    figure("peak rss growth to first rows", opened.peakMiB - before.rssMiB, "MiB", cli.peakMiB);
    figure("rss growth after scrolling", scrolled.rssMiB - before.rssMiB, "MiB", cli.peakMiB);
    figure("scroll all rows", scrollMs, "ms", cli.ms);
    figure("write while view open", writeWithView, "ms", writeAlone);
    figure("write after scrolling", writeAfterScroll, "ms", writeAlone);
    std::printf("writer not blocked: %s\n", writerFree && writeAfterScroll >= 0 ? "yes" : "NO");
    if (!error.isEmpty())
        note("write failed: " + error);
    if (shownChars < 0) // keeps the reads from being optimised away
        return 3;
    return writerFree && writeAfterScroll >= 0 && cli.ok ? 0 : 2;
}
