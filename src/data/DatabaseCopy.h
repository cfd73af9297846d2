#pragma once
// Every table of one database into another, file or server either way, keys kept, in one
// transaction on the target: it completes, or the target is as it was.
#include "Status.h"

#include <QSqlDatabase>
#include <QString>

namespace DatabaseCopy {

enum class Existing { Refuse, Replace }; // what to do when the target already holds rows

// Between two open connections of ours.
Status copy(QSqlDatabase& from, QSqlDatabase& to, Existing existing);

// Between two locations (file paths or postgresql:// addresses). A target file that does not
// exist is made; a server database without our tables gets them, in the same run.
Status copy(const QString& from, const QString& to, Existing existing);

} // namespace DatabaseCopy
