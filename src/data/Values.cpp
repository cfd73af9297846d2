#include "Values.h"

#include "NumberText.h"

#include <QRegularExpression>

#include <cmath>

namespace {

Status refused(const ColumnDef& column, const QString& text, const QString& why)
{
    return Status::failure(QStringLiteral("“%1”不能接受“%2”：%3").arg(column.name, text, why));
}

bool parseStrictNumber(const QString& text, double* value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return false;
    *value = leadingNumber(trimmed);
    return true;
}

} // namespace

namespace Values {

QDate parseDate(const QString& text)
{
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})$"));
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QString trimmed = text.trimmed();
    if (const auto m = ymd.match(trimmed); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = mdy.match(trimmed); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    return {};
}

QString dateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

Result<QVariant> toStored(const ColumnDef& column, const QString& text)
{
    if (text.isEmpty())
        return QVariant();
    // Half of a character pair (pasted from a program that cut one) is no text: the file would
    // join it with the next character, the server turn it into "?".
    if (!QStringView(text).isValidUtf16()) {
        QString shown = text;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (shown.at(i).isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate())
                ++i; // a whole pair
            else if (shown.at(i).isSurrogate())
                shown[i] = QChar::ReplacementCharacter;
        }
        return refused(column, shown,
            QStringLiteral("其中有无效的字符（不成对的代理项，多半是从别的程序复制来时损坏的），请重新输入这一栏。"));
    }
    switch (column.type) {
    case ColumnType::Text:
        return QVariant(text);
    case ColumnType::Number: {
        double value = 0;
        if (!parseStrictNumber(text, &value))
            return refused(column, text, QStringLiteral("这不是数字。请只填写数字，例如 1500 或 1500.5。"));
        if (!std::isfinite(value))
            return refused(column, text, QStringLiteral("数值超出了可以保存的范围。"));
        return QVariant(value);
    }
    case ColumnType::Date: {
        const QDate date = parseDate(text);
        if (!date.isValid())
            return refused(column, text, QStringLiteral("这不是日期。请按 1990-01-01 的形式填写。"));
        return QVariant(dateText(date));
    }
    case ColumnType::AutoNumber:
        break;
    }
    return refused(column, text, QStringLiteral("这一栏由数据库自动编号，不能填写。"));
}

QString toText(ColumnType type, const QVariant& stored)
{
    if (stored.isNull())
        return {};
    if (type == ColumnType::Number
        && (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::LongLong
            || stored.typeId() == QMetaType::Int))
        return numberText(stored.toDouble());
    return stored.toString();
}

} // namespace Values
