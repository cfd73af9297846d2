#pragma once
// What a database file's own bytes say, read before SQLite opens it: SQLite would block on a
// FIFO, and for a foreign, cut or sparse file its own words give no advice.
#include "Result.h"
#include "Status.h"

#include <QString>

namespace SqliteFile {

// What to do about a file that is not a database of ours.
extern const QString kCreateAdvice;

// Whether the file can be opened as a database of ours, and if not, why and what to do.
Status checkBeforeOpen(const QString& path);

// A regular file, not in WAL mode, with its pages in use on disk rather than claimed by a sparse
// file (free pages may be holes); its bytes in use. A file that is not SQLite's passes with 0.
Result<qint64> checkSource(const QString& path);

} // namespace SqliteFile
