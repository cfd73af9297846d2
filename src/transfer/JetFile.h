#pragma once
// An old Access/Jet 3 or Jet 4 database read through libmdb: its tables, their columns and rows as
// values of their Jet types. Reads only.
#include "Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace Jet {

// One value as the file holds it.
struct Value {
    enum Kind { Null, Text, Integer, Decimal, Real, DateTime, Boolean, Binary };
    Kind kind = Null;
    QString text; // Text; Decimal: its exact digits ("1234.5000")
    qint64 integer = 0; // Integer; Boolean 0 or 1
    double real = 0; // Real; DateTime: the days since 1899-12-30, the fraction the time of day
};

struct Table {
    QString name;
    QStringList columns;
    QList<QVector<Value>> rows;
};

class File {
public:
    // codePage: the Windows code page of a Jet 3 file's text (936 for Chinese); Jet 4 keeps its
    // text as UCS-2 and needs none.
    static Result<std::shared_ptr<File>> open(const QString& path, int codePage);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int jetVersion() const; // 3 or 4 (later Access formats: 5 and up)
    // The user tables, in the file's order.
    QStringList tables() const;
    // The table named so (letter case ignored) with every row.
    Result<Table> read(const QString& name) const;

private:
    explicit File(void* handle);
    void* m_handle; // MdbHandle
};

} // namespace Jet
