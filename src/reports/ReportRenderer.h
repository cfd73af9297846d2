#pragma once
// Paints the pages of a report definition over a row set with QPainter, in twips from the
// paper's top-left corner, on any device: preview image, printer or PDF.
#include "Pagination.h"
#include "ReportDefinition.h"
#include "RowSet.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QVector>

#include <memory>

class QPainter;

namespace Reports {

class RareCharacters;

// The date the code %d prints: the Chinese short form ("2026/12/25").
QString printDate(QDate date);

class ReportRenderer {
public:
    // rows may be null: a report over no rows.
    ReportRenderer(const ReportDefinition& report, std::shared_ptr<const RowSet> rows,
        QDate today = QDate::currentDate(), QSize paperTwips = kA4Twips);

    const ReportDefinition& definition() const { return m_report; }
    const Pagination& pagination() const { return m_pagination; }
    int pageCount() const { return m_pagination.pageCount(); }
    const RowSet* rows() const { return m_rows.get(); }
    const std::shared_ptr<const RowSet>& sharedRows() const { return m_rows; }
    QDate today() const { return m_today; }

    // page is 0-based; the painter's unit is one twip. rare, when given, notes the characters
    // beyond the Basic Multilingual Plane as they are drawn.
    void paintPage(QPainter& painter, int page, RareCharacters* rare = nullptr) const;

    // A label's text with %P, %p and %d replaced (page 0-based).
    QString labelText(const QString& text, int page) const;
    // The text a field prints for a row (empty for nulls and unknown columns).
    QString fieldText(const Control& field, int row) const;

    // The font a control prints in, sized in twips.
    static QFont fontFor(const ReportFont& font);

private:
    struct Prepared {
        const Control* control;
        int column; // fields: the row set's column, -1 when missing
        int fontIndex; // 0 the report's font, 1 the title font
        qreal room; // labels: the width their text may take on its line
        bool condensed = false; // labels without codes too wide for their room: drawn in
        QFont condensedFont; // a narrower stretch of their font,
        qreal condensedWidth = 0; // which gives them this width
    };
    static constexpr int kMinimumStretch = 50;

    static qreal roomBeforeNextBox(const Control& label, const QList<Control>& band, qreal blank);
    // The report's font at the widest stretch (down to the minimum) at which text fits room.
    QFont condensedToFit(const QString& text, int fontIndex, qreal room) const;
    void paintBand(QPainter& painter, const PlacedBand& placed, int page, RareCharacters* rare) const;
    void drawText(
        QPainter& painter, const Prepared& prepared, int bandTop, const QString& text, RareCharacters* rare) const;

    const ReportDefinition& m_report;
    std::shared_ptr<const RowSet> m_rows;
    QDate m_today;
    QString m_todayText;
    Pagination m_pagination;
    std::array<QVector<Prepared>, BandCount> m_prepared;
    QFont m_fonts[2];
    QFontMetricsF m_metrics[2];
};

} // namespace Reports
