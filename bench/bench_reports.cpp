// bench-reports: DataReport2 (one employee a page) exported to PDF on a short and a long file:
// pages per second and memory, beside a floor measured in the same run (the same texts at the
// same places drawn by QPdfWriter with no data access and no layout); and the preview's first
// page on the long report against a ten-page one.
#include "BenchSupport.h"
#include "DataEnvironment1.h"
#include "ReportExport.h"
#include "ReportPreview.h"
#include "SongFamily.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace Reports;

namespace {

struct Run {
    int pages = 0;
    double seconds = 0;
    double pagesPerSecond() const { return seconds > 0 ? pages / seconds : 0; }
};

std::shared_ptr<RowSet> rowsOf(DataEnvironment1& environment)
{
    std::shared_ptr<RowSet> rows;
    if (Status read = environment.rowSetForShowing(Command::Command1, &rows); !read) {
        Bench::note(read.description());
        return nullptr;
    }
    return rows;
}

Run exportRun(const QString& file, const QString& out)
{
    DataEnvironment1 environment(file);
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<RowSet> rows = rowsOf(environment);
    if (!rows)
        return {};
    const ReportRenderer renderer(dataReport(2), rows);
    if (Status written = exportPdf(renderer, out); !written) {
        Bench::note(written.description());
        return {};
    }
    return { renderer.pageCount(), timer.nsecsElapsed() / 1e9 };
}

// Every text of every page with its baseline, and the lines, worked out before the clock runs.
struct Text {
    QPointF at;
    QString text;
};
struct Page {
    std::vector<Text> texts;
    std::vector<QLineF> lines;
};

std::vector<Page> floorPages(const QString& file)
{
    DataEnvironment1 environment(file);
    std::shared_ptr<RowSet> rows = rowsOf(environment);
    std::vector<Page> pages;
    if (!rows)
        return pages;
    const ReportDefinition& report = dataReport(2);
    const ReportRenderer renderer(report, rows);
    const QFontMetricsF metrics(ReportRenderer::fontFor(report.font));
    for (int p = 0; p < renderer.pageCount(); ++p) {
        Page page;
        for (const PlacedBand& band : renderer.pagination().bandsOn(p)) {
            for (const Control& c : report.bands[band.band].controls) {
                const QPointF at(report.marginLeft + c.box.left, band.top + c.box.top + metrics.ascent());
                if (c.kind == ControlKind::Line)
                    page.lines.emplace_back(report.marginLeft + c.box.left, band.top + c.box.top,
                        report.marginLeft + c.box.left + c.box.width, band.top + c.box.top);
                else if (c.kind == ControlKind::Label)
                    page.texts.push_back({ at, renderer.labelText(c.text, p) });
                else if (band.row >= 0) {
                    const QString text = renderer.fieldText(c, band.row);
                    if (!text.isEmpty())
                        page.texts.push_back({ at, text });
                }
            }
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

Run floorRun(const std::vector<Page>& pages, const QString& out)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(out);
    writer.setResolution(1440);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    painter.setFont(ReportRenderer::fontFor(dataReport(2).font));
    painter.setPen(QPen(Qt::black, 15));
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const Text& t : pages[i].texts)
            painter.drawText(t.at, t.text);
        for (const QLineF& l : pages[i].lines)
            painter.drawLine(l);
    }
    painter.end();
    return { int(pages.size()), timer.nsecsElapsed() / 1e9 };
}

// Opening the preview on a file's employees until its first page is painted; the median of runs.
double previewFirstPageMs(const QString& file, int* pages)
{
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        DataEnvironment1 environment(file);
        QElapsedTimer timer;
        timer.start();
        std::shared_ptr<RowSet> rows = rowsOf(environment);
        if (!rows)
            return -1;
        auto* preview = new ReportPreview(dataReport(2), rows);
        preview->show();
        QApplication::processEvents();
        preview->grab();
        times.push_back(timer.nsecsElapsed() / 1e6);
        *pages = preview->pageCount();
        delete preview;
    }
    return Bench::median(times);
}

} // namespace

int main(int argc, char** argv)
{
    Bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: bench-reports SHORT.mdb LONG.mdb TEN.mdb (100, 5000 and 10 employees)\n");
        return 1;
    }
    const QString shortFile = arguments.at(0), longFile = arguments.at(1), tenFile = arguments.at(2);
    QTemporaryDir out;
    SongFamily::install();

    exportRun(tenFile, out.filePath("warm.pdf")); // font loading and the file cache stay out of the figures
    const Bench::Memory before = Bench::memoryNow();
    const Run shortRun = exportRun(shortFile, out.filePath("short.pdf"));
    const Run longRun = exportRun(longFile, out.filePath("long.pdf"));
    const Bench::Memory afterLong = Bench::memoryNow();
    if (shortRun.pages == 0 || longRun.pages == 0)
        return 1;

    const std::vector<Page> shortPages = floorPages(shortFile);
    const std::vector<Page> longPages = floorPages(longFile);
    const Run shortFloor = floorRun(shortPages, out.filePath("short-floor.pdf"));
    const Run longFloor = floorRun(longPages, out.filePath("long-floor.pdf"));

    int longPreviewPages = 0, tenPreviewPages = 0;
    const double longPreview = previewFirstPageMs(longFile, &longPreviewPages);
    const double tenPreview = previewFirstPageMs(tenFile, &tenPreviewPages);

    Bench::note(QStringLiteral("DataReport2 to PDF, %1 and %2 pages").arg(shortRun.pages).arg(longRun.pages));
    Bench::figure("pages per second, short", shortRun.pagesPerSecond(), "pages/s", shortFloor.pagesPerSecond());
    Bench::figure("pages per second, long", longRun.pagesPerSecond(), "pages/s", longFloor.pagesPerSecond());
    Bench::figure("cost per page long/short (flat: 1)",
        (longRun.seconds / longRun.pages) / (shortRun.seconds / shortRun.pages), "x",
        (longFloor.seconds / longFloor.pages) / (shortFloor.seconds / shortFloor.pages));
    Bench::figure("time over the floor, long (goal <= 2)", longRun.seconds / longFloor.seconds, "x", 1.0);
    Bench::figure("peak memory after the long export (goal < 150)", afterLong.peakMiB, "MiB", before.peakMiB);
    Bench::figure("memory growth short->long export", afterLong.peakMiB - before.peakMiB, "MiB", 0);
    Bench::figure("pages per second against LibreOffice's 16 (goal >= 50x)", longRun.pagesPerSecond() / 16.0, "x", 50);
    Bench::note(
        QStringLiteral("preview, first page of %1 pages vs %2 pages").arg(longPreviewPages).arg(tenPreviewPages));
    Bench::figure("preview first page, long", longPreview, "ms", tenPreview);
    Bench::figure("preview first page long/ten (goal about 1)", longPreview / tenPreview, "x", 1.0);
    return 0;
}
