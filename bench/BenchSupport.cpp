#include "BenchSupport.h"

#include "BoundView.h"
#include "Connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace Bench {

void note(const QString& text) { std::printf("# %s\n", text.toUtf8().constData()); }

void figure(const char* name, double value, const char* unit, double baseline)
{
    std::printf("%s: %.1f %s (baseline: %.1f %s)\n", name, value, unit, baseline, unit);
}

void figure(const char* name, double value, const char* unit, const std::vector<Baseline>& baselines)
{
    QString beside;
    for (const Baseline& b : baselines) {
        beside += beside.isEmpty() ? QStringLiteral("baseline ") : QStringLiteral("; ");
        beside += QStringLiteral("%1: %2 %3").arg(b.what).arg(b.value, 0, 'f', 1).arg(unit);
        if (&b == &baselines.front())
            beside += QStringLiteral(", ratio %1").arg(b.value > 0 ? value / b.value : 0, 0, 'f', 2);
    }
    std::printf("%s: %.1f %s (%s)\n", name, value, unit, beside.toUtf8().constData());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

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

namespace {

// The shell reads a .parameter value as SQL once its own quotes are taken off, so an SQL string
// literal goes inside double quotes: '1980-01-01' alone would be the number 1978.
QString cliLiteral(const QVariant& value)
{
    QString text = value.toString();
    text.replace('\'', "''");
    text.replace('\\', "\\\\");
    text.replace('"', "\\\"");
    return "\"'" + text + "'\"";
}

} // namespace

CliRun runCli(const QString& file, const QString& source, const QVariantList& parameters, bool measurePeak)
{
    QString script;
    for (int i = 0; i < parameters.size(); ++i)
        script += QStringLiteral(".parameter set ?%1 %2\n").arg(i + 1).arg(cliLiteral(parameters.at(i)));
    QString statement = source.trimmed();
    if (!statement.startsWith("select", Qt::CaseInsensitive))
        statement = "SELECT * FROM " + statement;
    script += statement + ";\n";
    // $PPID of the command's shell is the sqlite3 shell; stdout goes to /dev/null, so stderr it is.
    if (measurePeak)
        script += QStringLiteral(".shell grep VmHWM /proc/$PPID/status >&2\n");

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
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    if (measurePeak) {
        static const QRegularExpression peak(QStringLiteral("VmHWM:\\s*(\\d+)\\s*kB"));
        const QRegularExpressionMatch match = peak.match(errors);
        if (match.hasMatch())
            run.peakMiB = match.captured(1).toDouble() / 1024.0;
        else
            run.ok = false;
    }
    if (!run.ok)
        note("sqlite3 failed: " + errors.trimmed());
    return run;
}

CliRun cliBaseline(const QString& file, const QString& source, const QVariantList& parameters, int runs)
{
    CliRun result = runCli(file, source, parameters, true);
    std::vector<double> times;
    for (int i = 0; i < runs && result.ok; ++i) {
        const CliRun timed = runCli(file, source, parameters);
        result.ok = timed.ok;
        times.push_back(timed.ms);
    }
    result.ms = median(times);
    return result;
}

std::optional<ScreenSetup> setUpScreens(const char* program, QStringList arguments)
{
    ScreenSetup setup;
    if (const int at = arguments.indexOf("--employee"); at >= 0 && at + 1 < arguments.size()) {
        setup.employee = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: %s FILE [--employee NUMBER]\n", program);
        return std::nullopt;
    }
    const QFileInfo file(arguments.at(0));
    setup.file = file.absoluteFilePath();
    if (!file.isFile()) {
        std::fprintf(stderr, "%s: no file %s\n", program, qPrintable(setup.file));
        return std::nullopt;
    }
    setup.folder = std::make_unique<QTemporaryDir>();
    if (!QFile::link(setup.file, setup.folder->filePath("mang.mdb")) || !QDir::setCurrent(setup.folder->path())) {
        std::fprintf(stderr, "%s: cannot use %s as mang.mdb\n", program, qPrintable(setup.file));
        return std::nullopt;
    }
    return setup;
}

void useOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int warmUp(const QString& source)
{
    BoundView warm;
    warm.setRecordSource(source);
    return warm.refresh() ? warm.rows() : 0;
}

QString middleEmployee(const QString& file, const QString& table)
{
    Connection connection;
    if (!connection.openFile(file))
        return {};
    QSqlQuery query(connection.database());
    query.exec(QStringLiteral("SELECT 员工编号 FROM %1 ORDER BY rowid LIMIT 1 OFFSET (SELECT count(*) / 2 FROM %1)")
                   .arg(table));
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace Bench
