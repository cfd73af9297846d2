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
Status backUp(const QString& databasePath, const QString& backupPath);

// Whether the file is a whole database of ours that a restore can use; nothing is changed.
Status checkBackup(const QString& backupPath);

// Puts the backup's content into the database in one step that completes or changes nothing;
// connections that hold the database open read the restored rows at their next query. A missing
// database is made from the backup.
Status restore(const QString& backupPath, const QString& databasePath);

// Deletes every employee and every training record, all or nothing.
Status initialize(const QString& connectionString);

} // namespace DatabaseMaintenance
