#include "IdNumber.h"

#include <algorithm>

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool allDigits(QStringView text) { return std::all_of(text.begin(), text.end(), isAsciiDigit); }

// The provinces, autonomous regions and municipalities, with Taiwan, Hong Kong and Macao.
bool provinceExists(int code)
{
    static const int codes[] = { 11, 12, 13, 14, 15, 21, 22, 23, 31, 32, 33, 34, 35, 36, 37, 41, 42, 43, 44, 45, 46, 50,
        51, 52, 53, 54, 61, 62, 63, 64, 65, 71, 81, 82, 83 };
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

void readBirthDate(IdNumber::Reading& reading, int year, QStringView monthDay)
{
    const QDate date(year, monthDay.left(2).toInt(), monthDay.mid(2, 2).toInt());
    if (!date.isValid())
        reading.problems << QStringLiteral("其中的出生日期 %1-%2-%3 不存在。")
                                .arg(year, 4, 10, QLatin1Char('0'))
                                .arg(monthDay.left(2), monthDay.mid(2, 2));
    else if (date > QDate::currentDate())
        reading.problems
            << QStringLiteral("其中的出生日期 %1 还没有到。").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
    else
        reading.birthDate = date;
}

} // namespace

namespace IdNumber {

QChar checkCharacter(const QString& first17)
{
    static const int weights[17] = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17.at(i).unicode() - u'0') * weights[i];
    return QLatin1Char("10X98765432"[sum % 11]);
}

Reading read(const QString& text)
{
    Reading reading;
    if (text.isEmpty())
        return reading;
    const bool fullWidth = std::any_of(
        text.begin(), text.end(), [](QChar c) { return (c >= u'０' && c <= u'９') || c == u'Ｘ' || c == u'ｘ'; });
    if (fullWidth) {
        reading.problems << QStringLiteral("含有全角字符，应当是半角的数字（和末位的 X）。");
        return reading;
    }
    const int length = int(text.size());
    if (length == 15 && allDigits(text)) {
        reading.oldForm = true;
        if (!provinceExists(text.left(2).toInt()))
            reading.problems << QStringLiteral("开头的省份代码 %1 不存在。").arg(text.left(2));
        readBirthDate(reading, 1900 + text.mid(6, 2).toInt(), QStringView(text).mid(8, 4));
        reading.sex = (text.at(14).unicode() - u'0') % 2 ? QStringLiteral("男") : QStringLiteral("女");
        return reading;
    }
    if (length != 18) {
        reading.problems
            << QStringLiteral("应当是 18 位（1999 年以前的旧号码是 15 位数字），这里是 %1 位。").arg(length);
        return reading;
    }
    const QChar last = text.at(17);
    if (!allDigits(QStringView(text).left(17)) || !(isAsciiDigit(last) || last == u'X' || last == u'x')) {
        reading.problems << QStringLiteral("前 17 位应当都是数字，末位是数字或 X。");
        return reading;
    }
    if (!provinceExists(text.left(2).toInt()))
        reading.problems << QStringLiteral("开头的省份代码 %1 不存在。").arg(text.left(2));
    readBirthDate(reading, text.mid(6, 4).toInt(), QStringView(text).mid(10, 4));
    reading.sex = (text.at(16).unicode() - u'0') % 2 ? QStringLiteral("男") : QStringLiteral("女");
    const QChar expected = checkCharacter(text.left(17));
    if (last == u'x')
        reading.problems << (expected == u'X' ? QStringLiteral("末位的校验码应当写作大写的 X，不是小写的 x。")
                                              : QStringLiteral("末位的校验码应当是 %1，不是 x。").arg(expected));
    else if (last != expected)
        reading.problems
            << QStringLiteral("末位的校验码应当是 %1，不是 %2（号码有输错的地方）。").arg(expected).arg(last);
    return reading;
}

} // namespace IdNumber
