#pragma once
// Qt's and its database drivers' own warnings ("QSqlQuery::exec: database not open", "QStandardPaths:
// XDG_RUNTIME_DIR not set…") are English words for a developer; the user reads our messages only.

// Drops them from here on, before the application object too; QT_LOGGING_RULES (for instance
// "*.warning=true") still shows them to whoever looks into a fault.
void keepQtWarningsFromUser();
