#include "CsvFile.h"

#include <QStringDecoder>

namespace {

// Text decoded by the encoding its bytes show, or a failure.
Result<QString> decode(const QByteArray& bytes, QString* encoding)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *encoding = QStringLiteral("UTF-8");
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes.mid(3));
        if (!utf8.hasError())
            return text;
        return Status::failure(QStringLiteral("文件开头标明是 UTF-8，但其中有不是 UTF-8 的字节。"));
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        *encoding = QStringLiteral("UTF-16");
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = utf16(bytes.mid(2));
        if (!utf16.hasError())
            return text;
        return Status::failure(QStringLiteral("文件开头标明是 UTF-16，但其中有不是 UTF-16 的字节。"));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) {
        *encoding = QStringLiteral("UTF-8");
        return text;
    }
    // What Chinese office software saves as "CSV" without saying so; GB18030 reads all of GBK.
    QStringDecoder gbk("GB18030");
    const QString fromGbk = gbk(bytes);
    if (gbk.isValid() && !gbk.hasError()) {
        *encoding = QStringLiteral("GBK");
        return fromGbk;
    }
    return Status::failure(QStringLiteral("文件既不是 UTF-8 也不是 GBK 编码的文本。请在表格软件中另存为“CSV UTF-8”。"));
}

// The separator of the heading line: the one of comma and tab it holds more of outside quotes.
QChar separatorOf(const QString& text)
{
    int commas = 0, tabs = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u'\t')
            ++tabs;
    }
    return tabs > commas ? QLatin1Char('\t') : QLatin1Char(',');
}

bool isBlank(const CsvFile::Record& record)
{
    return record.fields.size() == 1 && record.fields.first().trimmed().isEmpty();
}

} // namespace

namespace CsvFile {

Result<Table> parse(const QByteArray& bytes)
{
    Table table;
    const Result<QString> decoded = decode(bytes, &table.encoding);
    if (!decoded)
        return decoded.status();
    const QString& text = *decoded;
    table.separator = separatorOf(text);

    int line = 1;
    Record record { line, {} };
    QString field;
    bool inQuotes = false, wasQuoted = false;
    int quoteLine = 0;
    const auto endRecord = [&] {
        record.fields << field;
        if (!isBlank(record))
            table.records << record;
        field.clear();
        wasQuoted = false;
        record = Record { line, {} };
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                if (c == u'\n')
                    ++line;
                if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                    continue; // a quoted line break is kept as "\n"
                field += c == u'\r' ? QChar(u'\n') : c;
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            inQuotes = wasQuoted = true;
            quoteLine = line;
        } else if (c == table.separator) {
            record.fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            ++line;
            endRecord();
        } else {
            field += c;
        }
    }
    if (inQuotes)
        return Status::failure(QStringLiteral("第 %1 行开始的带引号的栏目没有结束的引号。").arg(quoteLine));
    if (!field.isEmpty() || !record.fields.isEmpty() || wasQuoted)
        endRecord();
    return table;
}

QString quoted(const QString& field, QChar separator)
{
    if (!field.contains(separator) && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    return u'"' + QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace CsvFile
