#include "Pagination.h"

#include <algorithm>

namespace Reports {

Pagination::Pagination(const ReportDefinition& report, int rowCount, QSize paperTwips)
    : m_report(report)
    , m_paper(paperTwips)
    , m_rows(std::max(0, rowCount))
{
    const auto& b = report.bands;
    const int body = m_paper.height() - report.marginTop - report.marginBottom;
    const int detail = b[Detail].height;
    const int others = body - b[PageHeader].height - b[PageFooter].height;
    const int first = others - b[ReportHeader].height;
    // A block is never split; one taller than a page still gets a page of its own.
    auto fit = [detail](int space) { return detail <= 0 ? 1 << 30 : std::max(1, space / detail); };
    m_firstPageRows = fit(first);
    m_otherPageRows = fit(others);

    if (m_rows <= m_firstPageRows)
        m_rowPages = 1;
    else
        m_rowPages = 1 + (m_rows - m_firstPageRows + m_otherPageRows - 1) / m_otherPageRows;

    // The report footer follows the last row, on a page of its own when it no longer fits; one
    // with nothing in it takes no room and never starts a page.
    const int last = m_rowPages - 1;
    const int used = (last == 0 ? b[ReportHeader].height : 0) + b[PageHeader].height + rowsOn(last) * detail;
    const int footer = reportFooterHeight();
    const bool footerFits = footer == 0 || used + footer <= body - b[PageFooter].height;
    m_pageCount = m_rowPages + (footerFits ? 0 : 1);
}

int Pagination::reportFooterHeight() const
{
    const Band& footer = m_report.bands[ReportFooter];
    return footer.controls.isEmpty() ? 0 : footer.height;
}

int Pagination::firstRowOf(int page) const
{
    if (page <= 0)
        return 0;
    return std::min(m_rows, m_firstPageRows + (page - 1) * m_otherPageRows);
}

int Pagination::rowsOn(int page) const
{
    if (page < 0 || page >= m_rowPages)
        return 0;
    const int capacity = page == 0 ? m_firstPageRows : m_otherPageRows;
    return std::max(0, std::min(capacity, m_rows - firstRowOf(page)));
}

QList<PlacedBand> Pagination::bandsOn(int page) const
{
    QList<PlacedBand> placed;
    if (page < 0 || page >= m_pageCount)
        return placed;
    const auto& b = m_report.bands;
    int y = m_report.marginTop;
    auto put = [&](BandIndex band, int row = -1) {
        if (b[band].height <= 0)
            return; // a band of height 0 takes no room and prints nothing
        placed.append({ band, y, row });
        y += b[band].height;
    };
    if (page == 0)
        put(ReportHeader);
    put(PageHeader);
    const int first = firstRowOf(page);
    for (int i = 0, n = rowsOn(page); i < n; ++i)
        put(Detail, first + i);
    if (page == m_pageCount - 1 && reportFooterHeight() > 0)
        put(ReportFooter);
    if (b[PageFooter].height > 0)
        placed.append({ PageFooter, m_paper.height() - m_report.marginBottom - b[PageFooter].height });
    return placed;
}

} // namespace Reports
