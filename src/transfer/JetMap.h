#pragma once
// Which table and column of an old Jet file each of our tables and columns comes from. By default
// each has its own name there; a map file says otherwise, one line each:
//
//   # a comment
//   codepage = 936               the code page of a Jet 3 file's text (default 936)
//   mang = 员工档案               our table mang is the source's table 员工档案
//   mang.e_mile = 电子邮件         our column e_mile of mang is the source's column 电子邮件
//   mang.备注 =                   not in the source: left empty
//   mang.* =                      every column of mang not named here: not in the source
//   query =                       not in the source: imported empty
//
// Names are compared ignoring letter case; blanks around them do not count.
#include "Result.h"

#include <QHash>
#include <QString>
#include <optional>

namespace Jet {

class Map {
public:
    // The map of a file's text; a line it cannot read fails, naming the line.
    static Result<Map> parse(const QString& text);

    int codePage() const { return m_codePage; }
    // The source table of our table; an empty name when it is not in the source.
    QString table(const QString& ours) const;
    // The source column of our column; an empty name when it is not in the source.
    QString column(const QString& table, const QString& column) const;

private:
    int m_codePage = 936;
    QHash<QString, QString> m_tables; // our table → source
    QHash<QString, QString> m_columns; // "table.column" of ours (lower case) → source
};

} // namespace Jet
