#include "PayMonth.h"

#include <QDate>
#include <QRegularExpression>

namespace {

std::optional<PayMonth> checked(int year, int month, int day)
{
    if (year < 1900 || year > 9999 || month < 1 || month > 12)
        return std::nullopt;
    if (day != 0 && !QDate(year, month, day).isValid())
        return std::nullopt;
    return PayMonth { year, month };
}

} // namespace

QString PayMonth::text() const
{
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QString PayMonth::shown() const { return QStringLiteral("%1年%2月").arg(year).arg(month); }

std::optional<PayMonth> readPayMonth(const QString& text)
{
    static const QRegularExpression separated(QStringLiteral("^([0-9]{4})([-/.])([0-9]{1,2})(?:\\2([0-9]{1,2}))?$"));
    static const QRegularExpression chinese(QStringLiteral("^([0-9]{4})年([0-9]{1,2})月(?:([0-9]{1,2})日)?$"));
    static const QRegularExpression digits(QStringLiteral("^([0-9]{4})([0-9]{2})$"));
    const QString trimmed = text.trimmed();
    if (const QRegularExpressionMatch m = separated.match(trimmed); m.hasMatch())
        return checked(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (const QRegularExpressionMatch m = chinese.match(trimmed); m.hasMatch())
        return checked(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const QRegularExpressionMatch m = digits.match(trimmed); m.hasMatch())
        return checked(m.captured(1).toInt(), m.captured(2).toInt(), 0);
    return std::nullopt;
}

std::optional<PayMonth> readIsoMonth(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{2})$"));
    const QRegularExpressionMatch m = iso.match(text);
    return m.hasMatch() ? checked(m.captured(1).toInt(), m.captured(2).toInt(), 0) : std::nullopt;
}
