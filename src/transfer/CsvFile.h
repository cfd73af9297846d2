#pragma once
// A table as office software saves it as text: UTF-8 with or without its byte-order mark, UTF-16
// with one ("Unicode text"), or GBK; fields separated by commas or tabs; quoted fields that hold
// separators, doubled quotes and line breaks.
#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace CsvFile {

struct Record {
    int line = 0; // the line of the file it starts on, from 1
    QStringList fields;
};

struct Table {
    QString encoding; // "UTF-8", "UTF-16", "GBK"
    QChar separator;
    QList<Record> records; // the heading first; blank lines left out
};

// Fails for text that is none of the encodings, or a quoted field that never ends.
Result<Table> parse(const QByteArray& bytes);

// One field as a spreadsheet reads it back: quoted when it holds a separator, quote or line break.
QString quoted(const QString& field, QChar separator = QLatin1Char(','));

} // namespace CsvFile
