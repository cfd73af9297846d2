#pragma once
// Every table of one database into another, file or server either way, keys kept, in one
// transaction on the target: it completes, or the target is as it was.
#include "Status.h"

#include <QSqlDatabase>
#include <QString>

namespace DatabaseCopy {

enum class Existing { Refuse, Replace }; // what to do when the target already holds rows

// Between two open connections of ours. Only rows are carried, never definitions, and only
// values their columns take: a source holding others is refused.
Status copy(QSqlDatabase& from, QSqlDatabase& to, Existing existing);

// Our schema and every row of from in emptyFile (a temporary file of the caller's).
Status copyIntoNewFile(QSqlDatabase& from, const QString& emptyFile);

// Between two locations (file paths or postgresql:// addresses). A target file that does not
// exist is made, and appears under its name only when complete; a server database without our
// tables gets them, in the same run. A file source is looked at first (a regular file, not in
// WAL mode, not sparse) and the target's disk must have room for its content. *notice gets what
// the user should know of a copy that was made: the definitions of the source it left out.
Status copy(const QString& from, const QString& to, Existing existing, QString* notice = nullptr);

// The sentence that tells which definitions of a file source a copy of its rows leaves out,
// after lead ("备份文件“…”中"); empty when it holds none but ours.
QString definitionsLeftOut(QSqlDatabase& source, const QString& lead);

} // namespace DatabaseCopy
