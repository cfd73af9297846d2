#pragma once
// The report data source: one connection for the run on mang.mdb in the program's folder and
// the row sets of its four commands.
#include "ReportDefinition.h"
#include "RowSet.h"
#include "Status.h"

#include <QString>

#include <array>
#include <memory>

namespace Reports {

class DataEnvironment1 {
public:
    // The program's data source, created on first use.
    static DataEnvironment1& instance();
    // Forgets the program's data source, so that the next use opens the program folder's file
    // again (tests point the program folder elsewhere for each case).
    static void resetInstance();

    // A data source on another file (the companion tool's --db).
    explicit DataEnvironment1(const QString& databasePath);

    const QString& databasePath() const { return m_path; }

    // Connection1; opened at the first call, tried again after a failure.
    Status openConnection();

    // The row set a report over the command reads when its preview opens. rsCommand2 is kept
    // until it is closed (the print-selected dialog closes, or a new staging), so that the staged
    // rows stay as they were when first shown; the other three are read afresh whenever a
    // preview opens, so that a listing shows what was just entered.
    Status rowSetForShowing(Command command, std::shared_ptr<RowSet>* rows);

    // rsCommand1 … rsCommand4; null when not open.
    std::shared_ptr<RowSet> rowSet(Command command) const { return m_rowSets.at(int(command)); }
    // Closing a set that is not open does nothing.
    void closeRowSet(Command command) { m_rowSets.at(int(command)).reset(); }

private:
    QString m_path;
    std::shared_ptr<Connection> m_connection;
    std::array<std::shared_ptr<RowSet>, 4> m_rowSets;
};

} // namespace Reports
