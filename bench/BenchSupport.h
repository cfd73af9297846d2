#pragma once
// What the benchmarks share: printing figures, this process's memory, the sqlite3 shell as the
// baseline, and the setting up of a screen benchmark on a large file.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace Bench {

void note(const QString& text);
// One line "name: value unit (baseline: value unit)".
void figure(const char* name, double value, const char* unit, double baseline);
// One line "name: value unit (baseline WHAT: value unit, ratio R; OTHER: value unit)": the first
// baseline is the one the ratio is taken to.
struct Baseline {
    const char* what;
    double value;
};
void figure(const char* name, double value, const char* unit, const std::vector<Baseline>& baselines);
double median(std::vector<double> values);

struct Memory {
    double rssMiB = 0;
    double peakMiB = 0;
};
// VmRSS and VmHWM of this process.
Memory memoryNow();

struct CliRun {
    bool ok = false;
    double ms = 0;
    double peakMiB = 0; // the shell's own VmHWM, when asked for
};
// The sqlite3 shell printing every row of the record source to /dev/null; the parameters
// stand for its ? marks in order. Asking for the peak makes the shell report its VmHWM at the
// end, which costs a process more, so timed runs go without. (The children's figure of
// getrusage would be no use: a forked child starts out counting this whole process.)
CliRun runCli(
    const QString& file, const QString& source, const QVariantList& parameters = {}, bool measurePeak = false);
// One shell run to warm the file cache for both sides alike, which also gives the shell's
// peak memory, then the median time of runs more.
CliRun cliBaseline(const QString& file, const QString& source, const QVariantList& parameters = {}, int runs = 1);

// The command line FILE [--employee NUMBER] of a screen benchmark, with FILE linked as mang.mdb
// into a temporary folder made the working directory, where the screens open it.
struct ScreenSetup {
    QString file; // absolute
    QString employee; // empty unless given
    std::unique_ptr<QTemporaryDir> folder;
};
// Prints what is wrong under the program's name when the setup fails.
std::optional<ScreenSetup> setUpScreens(const char* program, QStringList arguments);
// The screens run without a display unless one is asked for.
void useOffscreenByDefault();

// Opens the source once through a bound view on mang.mdb, so that loading the driver and
// reading the file from disk stay out of the screens' figures; the number of rows.
int warmUp(const QString& source);
// The employee of the row in the middle of the table (fixed program text), so that the lookup
// is no lucky first hit.
QString middleEmployee(const QString& file, const QString& table);

// A message box responder: none should appear on the way to the first rows, so each one is
// noted and fails the run; questions are answered No, which leaves the file as it is.
// Generic, so that the benchmarks of the data layer need not link the widgets.
inline auto failOnMessage(bool* failed)
{
    return [failed](const auto& shown) {
        note("message: " + shown.text);
        *failed = true;
        return false;
    };
}

} // namespace Bench
