#pragma once
// Backup, restore and initialisation of the whole database, shared by the menu and personnel-admin.
#include "Status.h"

#include <QString>

namespace DatabaseMaintenance {

// The statements of the initialisation, run in this order in one transaction.
inline const QString kDeleteEmployees = QStringLiteral("delete  FROM mang ;");
inline const QString kDeleteTraining = QStringLiteral("delete  FROM zgjl ;");

// Writes a consistent copy of the database beside the backup, checks it whole, and only then
// puts it in the backup's place in one rename: a failure leaves the previous backup as it was.
// The backup gets the database file's permission bits (a server's: its owner's only).
Status backUp(const QString& databasePath, const QString& backupPath);

// Whether the file is a whole database of ours that a restore can use (a regular file, not
// sparse, not in WAL mode, our tables and columns, every page sound), and whether the database's
// disk has room for restoring it; nothing is changed. Whether each value is one our columns take
// is seen while its rows are copied.
Status checkBackup(const QString& backupPath, const QString& databasePath);

// Puts the backup's rows into the database in one step that completes or changes nothing; its
// definitions are never taken: the database keeps the tables, views, triggers and indexes our
// schema makes. Connections that hold the database open read the restored rows at their next
// query. A missing database is made from the backup, readable by its owner only. *notice gets
// what the user should know of a restore that was made: the backup's definitions it left out.
Status restore(const QString& backupPath, const QString& databasePath, QString* notice = nullptr);

// Deletes every employee and every training record, all or nothing.
Status initialize(const QString& connectionString);

} // namespace DatabaseMaintenance
