#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isIgnoredSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// strtod follows LC_NUMERIC, which QCoreApplication sets from the environment; a German
// desktop would otherwise make "3.5" read as 3.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

} // namespace

double leadingNumber(const QString& text)
{
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (!isIgnoredSpace(c))
            compact.append(c);
    }

    // Only the characters accepted here reach strtod, so its own extras (hex, "inf", "nan")
    // never apply. Basic's &H/&O hex and octal forms are not read either: "&H10" is 0.
    std::string accepted;
    qsizetype i = 0;
    const qsizetype n = compact.size();
    if (i < n && (compact[i] == u'+' || compact[i] == u'-'))
        accepted += char(compact[i++].unicode());

    bool anyDigit = false;
    bool seenPoint = false;
    for (; i < n; ++i) {
        const QChar c = compact[i];
        if (isAsciiDigit(c)) {
            anyDigit = true;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        accepted += char(c.unicode());
    }
    if (!anyDigit)
        return 0;

    if (i < n && QStringView(u"EeDd").contains(compact[i])) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (compact[j] == u'+' || compact[j] == u'-'))
            exponent += char(compact[j++].unicode());
        const qsizetype firstDigit = j;
        while (j < n && isAsciiDigit(compact[j]))
            exponent += char(compact[j++].unicode());
        // A letter without exponent digits is not part of the number: "2e" is 2.
        if (j > firstDigit)
            accepted += exponent;
    }

    // Out of range gives ±HUGE_VAL (infinity) or a value rounded towards zero, never UB.
    return strtod_l(accepted.c_str(), nullptr, cLocale());
}

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value == 0)
        return QStringLiteral("0");

    // to_chars is locale independent; 14 decimals in scientific form are the 15 significant
    // digits, and its exponent is already that of the rounded value (9.9999999999999999 gives 1e+01).
    char buffer[32];
    const auto end
        = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14).ptr;
    const std::string scientific(buffer, end);
    const auto ePos = scientific.find('e');
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, ePos - 2);
    const int exponent = std::stoi(scientific.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
        } else {
            const size_t intDigits = size_t(exponent) + 1;
            if (digits.size() <= intDigits) {
                out += digits + std::string(intDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
            }
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        const int magnitude = exponent < 0 ? -exponent : exponent;
        out += exponent < 0 ? "E-" : "E+";
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
    }
    return QString::fromLatin1(out);
}

namespace {

QString withoutTrailingPoint(QString text)
{
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString exponentText(int exponent)
{
    const int magnitude = exponent < 0 ? -exponent : exponent;
    return QLatin1String(exponent < 0 ? "E-" : "E+") + (magnitude < 10 ? QStringLiteral("0") : QString())
        + QString::number(magnitude);
}

} // namespace

QString cutNumberText(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    const qsizetype ePos = text.indexOf(u'E', 0, Qt::CaseInsensitive);
    if (ePos < 0)
        return withoutTrailingPoint(text.left(limit));

    const bool negative = text.startsWith(u'-');
    const QString mantissa = text.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    int exponent = text.mid(ePos + 1).toInt();
    const double value = leadingNumber(mantissa);
    // Fewer digits each time round: rounding can carry into a new leading digit (9.99…E+20 is
    // 1E+21), whose exponent may be longer.
    for (int digits = int(mantissa.size()); digits >= 1; --digits) {
        char buffer[32];
        const auto end
            = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1).ptr;
        const std::string scientific(buffer, end);
        const auto e = scientific.find('e');
        std::string shortened = scientific.substr(0, e);
        if (shortened.find('.') != std::string::npos) {
            while (shortened.back() == '0')
                shortened.pop_back();
            if (shortened.back() == '.')
                shortened.pop_back();
        }
        const QString candidate = (negative ? QStringLiteral("-") : QString()) + QString::fromLatin1(shortened)
            + exponentText(exponent + std::stoi(scientific.substr(e + 1)));
        if (candidate.size() <= limit)
            return candidate;
    }
    return withoutTrailingPoint(text.left(limit));
}
