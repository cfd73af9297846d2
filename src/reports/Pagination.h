#pragma once
// Where each band of a report falls, computed from the band heights alone, so that the number
// of pages is known before the first page is painted and any page can be laid out on its own.
#include "ReportDefinition.h"

#include <QList>
#include <QSize>

namespace Reports {

// A4 portrait in twips.
inline constexpr QSize kA4Twips(11906, 16838);

struct PlacedBand {
    BandIndex band;
    int top; // twips from the top of the paper
    int row = -1; // the row of a detail band
};

class Pagination {
public:
    Pagination(const ReportDefinition& report, int rowCount, QSize paperTwips = kA4Twips);

    int pageCount() const { return m_pageCount; }
    QSize paper() const { return m_paper; }
    // The bands of one page (0-based) in printing order; empty for a page out of range.
    QList<PlacedBand> bandsOn(int page) const;
    // The first row of a page and how many rows it holds.
    int firstRowOf(int page) const;
    int rowsOn(int page) const;

private:
    int reportFooterHeight() const;

    const ReportDefinition& m_report;
    QSize m_paper;
    int m_rows;
    int m_firstPageRows; // at most, on the first page
    int m_otherPageRows; // at most, on every later page
    int m_rowPages; // pages that hold rows (at least 1)
    int m_pageCount;
};

} // namespace Reports
