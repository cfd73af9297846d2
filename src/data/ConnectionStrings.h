#pragma once
// The connection strings the program was written against; only their Data Source is used.
#include <QString>

namespace ConnectionStrings {

// Bound views of the screens (relative file name).
inline const QString kBoundView
    = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=mang.mdb;Persist Security Info=False");
// The wage records grid's view.
inline const QString kWageGrid = QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=mang.mdb;");
// Statements run directly by a handler: the login check, print staging, initialisation.
inline const QString kDirect = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=mang.mdb;");
// The report data source, opened on the file in the program's folder instead.
inline const QString kReport
    = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=mang.mdb;Persist Security Info=False;");

// The value of "Data Source=" in a connection string (keys compared without regard to case).
QString dataSource(const QString& connectionString);

} // namespace ConnectionStrings
