// bench-server: the same operations on the file and on a PostgreSQL server holding the same rows
// (copied there with the copy command's code): the first rows of the employee list and the wage
// rows, one employee through the index, and a store; the file's figure is the baseline.
#include "BenchSupport.h"
#include "BoundView.h"
#include "Connection.h"
#include "DatabaseCopy.h"
#include "DatabaseLocation.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int kRuns = 5;

// A throw-away server of the benchmark's own, through the tests' harness script.
class Server {
public:
    Server() { m_started = script("start"); }
    ~Server() { static_cast<void>(script("stop")); } // nothing more to do when it fails
    bool started() const { return m_started; }
    QString address() const
    {
        QFile file(QDir(m_state.path()).filePath("address"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

private:
    bool script(const QString& action)
    {
        QProcess process;
        process.start("bash", { QStringLiteral(SOURCE_DIR "/scripts/test-server.sh"), action, m_state.path() });
        return process.waitForFinished(180000) && process.exitCode() == 0;
    }
    QTemporaryDir m_state;
    bool m_started = false;
};

// Milliseconds of one operation, the median of several runs; negative when it failed.
template <class Work> double timed(Work work, int runs = kRuns)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!work(i))
            return -1;
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return Bench::median(times);
}

bool firstRows(const QString& source, const QVariantList& parameters = {})
{
    BoundView view;
    view.setRecordSource(source, parameters);
    if (!view.refresh().ok() || !view.hasCurrentRow())
        return false;
    for (int row = 0; row < std::min(30, view.rows()); ++row)
        static_cast<void>(view.text(row, 0)); // the rows a grid shows first
    return true;
}

struct Figures {
    double employees, wages, lookup, store;
};

// On whichever database is chosen now (the file through the working directory, or the server).
Figures measure(const QString& employee)
{
    Figures f {};
    f.employees = timed([](int) { return firstRows("mang"); });
    f.wages = timed([](int) { return firstRows("gz"); });
    f.lookup = timed([&](int) { return firstRows("select * from mang where 员工编号 = ?", { employee }); });
    BoundView view;
    view.setRecordSource("select * from mang where 员工编号 = ?", { employee });
    if (!view.refresh().ok() || !view.hasCurrentRow())
        f.store = -1;
    else
        f.store = timed([&](int i) {
            return view.setCurrentText("备注", QStringLiteral("基准%1").arg(i)).ok() && view.update().ok();
        });
    return f;
}

// The shell pipeline that copies the same rows: each table read by the sqlite3 shell as CSV and
// written by psql's \copy, after the server's tables are emptied; seconds, negative on failure.
double shellPipelineSeconds(const QString& file, const QString& address)
{
    const auto run = [](const QString& command) {
        QProcess process;
        process.start("bash", { "-o", "pipefail", "-c", command });
        return process.waitForFinished(-1) && process.exitCode() == 0;
    };
    const auto quotedArgument = [](QString text) { return '\'' + text.replace('\'', "'\\''") + '\''; };
    QStringList tables;
    for (const QString& name : Schema::requiredTables())
        tables << '"' + name + '"';
    if (!run(QStringLiteral("psql -q %1 -c %2")
                 .arg(quotedArgument(address), quotedArgument("TRUNCATE " + tables.join(", ")))))
        return -1;
    QElapsedTimer timer;
    timer.start();
    for (const QString& name : Schema::requiredTables()) {
        QStringList columns;
        for (const QString& c : Schema::copiedColumns(*Schema::source(name)))
            columns << (c == QLatin1String("rowid") ? c : '"' + c + '"');
        const QString select = QStringLiteral("SELECT %1 FROM \"%2\"").arg(columns.join(", "), name);
        const QString copy
            = QStringLiteral("\\copy \"%1\" (%2) FROM STDIN WITH (FORMAT csv)").arg(name, columns.join(", "));
        if (!run(QStringLiteral("sqlite3 -csv %1 %2 | psql -q %3 -c %4")
                     .arg(quotedArgument(file), quotedArgument(select), quotedArgument(address), quotedArgument(copy))))
            return -1;
    }
    return timer.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench-server FILE EMPLOYEE\n");
        return 2;
    }
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString employee = QString::fromLocal8Bit(argv[2]);
    // The file is read where the screens read it: mang.mdb in the working directory.
    QTemporaryDir folder;
    if (!QFile::link(file, folder.filePath("mang.mdb")) || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "bench-server: cannot link %s\n", argv[1]);
        return 1;
    }
    Server server;
    if (!server.started()) {
        std::fprintf(stderr, "bench-server: the server did not start\n");
        return 1;
    }
    QElapsedTimer copying;
    copying.start();
    if (Status copied = DatabaseCopy::copy(file, server.address(), DatabaseCopy::Existing::Refuse); !copied) {
        std::fprintf(stderr, "bench-server: %s\n", copied.description().toUtf8().constData());
        return 1;
    }
    const double copySeconds = copying.elapsed() / 1000.0;

    // The first view of each: the driver loaded and the file opened, or the first connection to the
    // server (a server process of its own); later views reuse the connection a closed one left.
    const auto firstView = [&](int) { return firstRows("select * from mang where 员工编号 = ?", { employee }); };
    const double firstOnFile = timed(firstView, 1);
    const Figures onFile = measure(employee);
    DatabaseLocation::setServer(server.address());
    Connection::closeKept(); // the copy's
    const double firstOnServer = timed(firstView, 1);
    const Figures onServer = measure(employee);
    DatabaseLocation::setServer({});

    const auto line = [](const char* name, double server, double file) {
        Bench::figure(name, server, "ms", file);
        if (server >= 0 && file > 0)
            std::printf("  server/file: %.1f\n", server / file);
    };
    line("first view of the process: one employee, connecting (server; baseline: file)", firstOnServer, firstOnFile);
    line("employee list, first rows (server; baseline: file)", onServer.employees, onFile.employees);
    line("wage rows, first rows (server; baseline: file)", onServer.wages, onFile.wages);
    line("one employee through the index (server; baseline: file)", onServer.lookup, onFile.lookup);
    line("a store (server; baseline: file)", onServer.store, onFile.store);
    // Last, as it empties the server's tables first.
    const double shellSeconds = shellPipelineSeconds(file, server.address());
    Bench::figure("copying the file onto the server (baseline: sqlite3 -csv | psql \\copy, each table)", copySeconds,
        "s", shellSeconds);
    if (shellSeconds > 0)
        std::printf("  copy/shell: %.2f\n", copySeconds / shellSeconds);
    return onServer.store < 0 || onFile.store < 0 || shellSeconds < 0 ? 1 : 0;
}
