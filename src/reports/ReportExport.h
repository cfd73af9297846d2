#pragma once
// Writing a report to a file: PDF with the fonts embedded (the pages as printed) and a
// spreadsheet of the rows. The file appears under its name only when complete.
#include "ReportRenderer.h"
#include "Status.h"

#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

namespace Reports {

// Called after each page or row written: done so far, of total.
using Progress = std::function<void(int done, int total)>;

class RareCharacters;

// Paints every page onto a painter whose device is already set up; for printers and PDF alike.
// first and last are 0-based and inclusive; newPage is called between pages; rare, when given,
// notes the characters beyond the Basic Multilingual Plane that are drawn.
void paintPages(const ReportRenderer& renderer, QPainter& painter, int first, int last,
    const std::function<bool()>& newPage, const Progress& progress = {}, RareCharacters* rare = nullptr);

// The pages as printed, the fonts embedded, every character's text extractable.
Status exportPdf(const ReportRenderer& renderer, const QString& path, const Progress& progress = {});

// One sheet, one row per record; the listing's fields as columns in layout order, headed by
// their labels; dates as dates, amounts as numbers.
Status exportXlsx(const ReportRenderer& renderer, const QString& path, const Progress& progress = {});

// A plain table (a title, headings, rows of text) as PDF pages (A4, the headings on every page,
// long texts wrapped) or as one sheet; for listings that are no band report, such as an audit's findings.
Status exportTablePdf(
    const QString& title, const QStringList& headings, const QList<QStringList>& rows, const QString& path);
Status exportTableXlsx(
    const QString& title, const QStringList& headings, const QList<QStringList>& rows, const QString& path);

// A row set read error during a run, or success.
Status readStatus(const ReportRenderer& renderer);

} // namespace Reports
