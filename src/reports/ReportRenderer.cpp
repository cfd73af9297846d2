#include "ReportRenderer.h"

#include "RareCharacters.h"
#include "SongFamily.h"

#include <QLocale>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace Reports {

namespace {

// Direction marks and embeddings would reorder a line of the listing; they are dropped, and
// line breaks and tabs of a one-line box become blanks.
QString printable(const QString& text, bool multiline)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            continue;
        if (!multiline && (u == '\n' || u == '\r' || u == '\t'))
            out += QLatin1Char(' ');
        else if (u < 0x20 && u != '\n' && u != '\t')
            continue;
        else
            out += c;
    }
    return out;
}

} // namespace

QString printDate(QDate date)
{
    // The program speaks Chinese whatever the machine's locale (a cron job runs under C).
    return QLocale(QLocale::Chinese, QLocale::China).toString(date, QLocale::ShortFormat);
}

QFont ReportRenderer::fontFor(const ReportFont& spec)
{
    SongFamily::install(); // the listings need no windows, so they cannot rely on those having done it
    QFont font(spec.family);
    font.setPixelSize(spec.pointSize * 20); // one pixel is one twip
    font.setBold(spec.bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

ReportRenderer::ReportRenderer(
    const ReportDefinition& report, std::shared_ptr<const RowSet> rows, QDate today, QSize paperTwips)
    : m_report(report)
    , m_rows(std::move(rows))
    , m_today(today)
    , m_todayText(printDate(today))
    , m_pagination(report, m_rows ? m_rows->count() : 0, paperTwips)
    , m_fonts { fontFor(report.font), fontFor(report.font) }
    , m_metrics { QFontMetricsF(m_fonts[0]), QFontMetricsF(m_fonts[0]) }
{
    for (int b = 0; b < BandCount; ++b) {
        const QList<Control>& controls = report.bands[b].controls;
        for (const Control& c : controls) {
            Prepared p { &c, -1, 0, qreal(c.box.width), false, QFont(), 0 };
            if (c.kind == ControlKind::Field && m_rows)
                p.column = m_rows->columnIndex(c.column);
            if (c.ownFont) {
                m_fonts[1] = fontFor(c.font);
                m_metrics[1] = QFontMetricsF(m_fonts[1]);
                p.fontIndex = 1;
            }
            if (c.kind == ControlKind::Label) {
                p.room = roomBeforeNextBox(c, controls, m_metrics[p.fontIndex].horizontalAdvance(QLatin1Char(' ')));
                if (!c.text.contains(QLatin1Char('%')) && m_metrics[p.fontIndex].horizontalAdvance(c.text) > p.room) {
                    p.condensed = true;
                    p.condensedFont = condensedToFit(c.text, p.fontIndex, p.room);
                    p.condensedWidth = QFontMetricsF(p.condensedFont).horizontalAdvance(c.text);
                }
            }
            m_prepared[b].append(p);
        }
    }
}

qreal ReportRenderer::roomBeforeNextBox(const Control& label, const QList<Control>& band, qreal blank)
{
    // Boxes of the layout may overlap the next one on the line; the label's text must end a
    // blank before the text there begins.
    qreal room = label.box.width;
    for (const Control& other : band) {
        if (&other == &label || other.kind == ControlKind::Line || other.box.left <= label.box.left)
            continue;
        const bool sameLine
            = other.box.top < label.box.top + label.box.height && label.box.top < other.box.top + other.box.height;
        if (sameLine)
            room = std::min(room, other.box.left - label.box.left - blank);
    }
    return std::max<qreal>(0, room);
}

QFont ReportRenderer::condensedToFit(const QString& text, int fontIndex, qreal room) const
{
    // Below half the stretch a label is no longer read easily; what is still too wide is cut
    // at the room's edge.
    const qreal width = m_metrics[fontIndex].horizontalAdvance(text);
    QFont font = m_fonts[fontIndex];
    for (int stretch = std::clamp(int(100 * room / width), kMinimumStretch, 99); stretch >= kMinimumStretch;
         --stretch) {
        font.setStretch(stretch);
        if (QFontMetricsF(font).horizontalAdvance(text) <= room)
            break;
    }
    return font;
}

QString ReportRenderer::labelText(const QString& text, int page) const
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == QLatin1Char('%') && next == QLatin1Char('P')) {
            out += QString::number(pageCount());
            ++i;
        } else if (c == QLatin1Char('%') && next == QLatin1Char('p')) {
            out += QString::number(page + 1);
            ++i;
        } else if (c == QLatin1Char('%') && next == QLatin1Char('d')) {
            out += m_todayText;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString ReportRenderer::fieldText(const Control& field, int row) const
{
    if (!m_rows)
        return {};
    const int column = m_rows->columnIndex(field.column);
    return column < 0 ? QString() : m_rows->text(row, column);
}

void ReportRenderer::paintPage(QPainter& painter, int page, RareCharacters* rare) const
{
    painter.save();
    painter.setPen(QPen(Qt::black, 15)); // a line one pixel wide at 96 dpi
    painter.setBrush(Qt::NoBrush);
    painter.setLayoutDirection(Qt::LeftToRight);
    for (const PlacedBand& placed : m_pagination.bandsOn(page))
        paintBand(painter, placed, page, rare);
    painter.restore();
}

void ReportRenderer::paintBand(QPainter& painter, const PlacedBand& placed, int page, RareCharacters* rare) const
{
    const int left = m_report.marginLeft;
    for (const Prepared& p : m_prepared[placed.band]) {
        const Control& c = *p.control;
        switch (c.kind) {
        case ControlKind::Line:
            painter.drawLine(
                left + c.box.left, placed.top + c.box.top, left + c.box.left + c.box.width, placed.top + c.box.top);
            break;
        case ControlKind::Label:
            drawText(painter, p, placed.top, labelText(c.text, page), rare);
            break;
        case ControlKind::Field:
            if (p.column >= 0 && placed.row >= 0)
                drawText(painter, p, placed.top, m_rows->text(placed.row, p.column), rare);
            break;
        }
    }
}

void ReportRenderer::drawText(
    QPainter& painter, const Prepared& p, int bandTop, const QString& raw, RareCharacters* rare) const
{
    if (raw.isEmpty())
        return;
    const Control& c = *p.control;
    const QString text = printable(raw, c.multiline);
    const QRectF box(m_report.marginLeft + c.box.left, bandTop + c.box.top, c.box.width, c.box.height);
    if (c.multiline) {
        painter.setFont(m_fonts[p.fontIndex]);
        if (rare)
            rare->note(text, painter.font());
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        painter.drawText(box, text, option);
        painter.restore();
        return;
    }
    const QFontMetricsF& metrics = m_metrics[p.fontIndex];
    qreal width = p.condensed ? p.condensedWidth : metrics.horizontalAdvance(text);
    if (p.condensed) {
        painter.setFont(p.condensedFont);
    } else if (c.kind == ControlKind::Label && width > p.room) { // a label with codes, wider on this page
        const QFont condensed = condensedToFit(text, p.fontIndex, p.room);
        width = QFontMetricsF(condensed).horizontalAdvance(text);
        painter.setFont(condensed);
    } else {
        painter.setFont(m_fonts[p.fontIndex]);
    }
    if (rare)
        rare->note(text, painter.font());
    const qreal room = c.kind == ControlKind::Label ? p.room : box.width();
    qreal x = box.left();
    if (c.align == Align::Centre && width < box.width())
        x += (box.width() - width) / 2;
    const QPointF baseline(x, box.top() + metrics.ascent());
    if (width <= room && metrics.height() <= box.height()) {
        painter.drawText(baseline, text);
        return;
    }
    // Too long for its room: cut at the edge rather than drawn over the neighbour.
    painter.save();
    painter.setClipRect(QRectF(box.left(), box.top(), room, box.height()), Qt::IntersectClip);
    painter.drawText(baseline, text);
    painter.restore();
}

} // namespace Reports
