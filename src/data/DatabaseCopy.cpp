#include "DatabaseCopy.h"

#include "Connection.h"
#include "DatabaseLocation.h"
#include "Engine.h"
#include "FileTarget.h"
#include "Schema.h"
#include "SqliteDatabase.h"
#include "TaxTables.h"
#include "TemporaryBeside.h"
#include "Transaction.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

QStringList copiedColumns(const QSqlDatabase& db, const SourceDef& table)
{
    QStringList columns;
    for (const QString& name : Schema::copiedColumns(table))
        columns << (name == QLatin1String("rowid") ? name : Engine::of(db).quoted(name));
    return columns;
}

Status failure(const QSqlDatabase& db, const QString& table, const QSqlQuery& query)
{
    return Status::failure(
        QStringLiteral("复制表 %1 时出错：%2").arg(table, Engine::of(db).describe(query.lastError())));
}

// The types of copiedColumns, in the same order.
QList<ColumnType> copiedTypes(const SourceDef& table)
{
    QList<ColumnType> types;
    if (table.keyColumn == QLatin1String("rowid"))
        types << ColumnType::AutoNumber;
    for (const ColumnDef& c : table.columns)
        types << c.type;
    return types;
}

// A value the target cannot hold as it is (a text with NUL, on a server) refuses the copy, naming
// the record and the column, before anything is committed.
Status checkStorable(QSqlDatabase& to, const SourceDef& table, const QVariantList& row)
{
    const int first = table.keyColumn == QLatin1String("rowid") ? 1 : 0; // the row's key, when it comes first
    const Engine& engine = Engine::of(to);
    for (int c = 0; c < table.columns.size(); ++c) {
        const QVariant& value = row.at(first + c);
        const int type = value.typeId();
        if (value.isNull() || type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int)
            continue; // a number holds no text the engine could refuse
        const QString why = engine.unstorableText(value.toString());
        if (why.isEmpty())
            continue;
        QString record = QStringLiteral("内部序号为 %1 的记录").arg(row.at(0).toString());
        const auto number = std::find_if(table.columns.begin(), table.columns.end(),
            [](const ColumnDef& d) { return d.name == QStringLiteral("员工编号"); });
        if (const QString no = number == table.columns.end()
                ? QString()
                : row.at(first + int(number - table.columns.begin())).toString();
            !no.isEmpty())
            record = QStringLiteral("员工编号为“%1”的记录（内部序号 %2）").arg(no, row.at(0).toString());
        return Status::failure(QStringLiteral("表 %1 中%2的“%3”%4。请先在程序中重新输入这一栏，再复制。")
                                   .arg(table.name, record, table.columns.at(c).name, why));
    }
    return Status::success();
}

// A value the source's column should not hold stops the copy; what the user is told is the
// source's whole check (see copy).
Status checkFits(const QSqlDatabase& from, const SourceDef& table, const QVariantList& row)
{
    const int first = table.keyColumn == QLatin1String("rowid") ? 1 : 0;
    const Engine& engine = Engine::of(from);
    for (int c = 0; c < table.columns.size(); ++c)
        if (!engine.fitsColumn(row.at(first + c), table.columns.at(c).type))
            return Status::failure(QStringLiteral("表 %1 中内部序号为 %2 的记录的“%3”不是本程序的这一列能存放的值。")
                                       .arg(table.name, row.at(0).toString(), table.columns.at(c).name));
    return Status::success();
}

Status copyTable(QSqlDatabase& from, QSqlDatabase& to, const SourceDef& table)
{
    QSqlQuery read(from);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT %1 FROM %2")
                       .arg(copiedColumns(from, table).join(", "), Engine::of(from).quoted(table.name))))
        return failure(from, table.name, read);
    const QStringList columns = copiedColumns(to, table);
    const std::unique_ptr<RowStream> rows
        = Engine::of(to).writeRows(to, Engine::of(to).quoted(table.name), columns, copiedTypes(table));
    const auto refused = [&](const Status& written) {
        return Status::failure(QStringLiteral("复制表 %1 时出错：%2").arg(table.name, written.description()));
    };
    QVariantList row(columns.size()); // one list for every row, unless a stream keeps it
    while (read.next()) {
        for (int i = 0; i < columns.size(); ++i)
            row[i] = read.value(i);
        if (Status fits = checkFits(from, table, row); !fits)
            return fits;
        if (Status storable = checkStorable(to, table, row); !storable)
            return storable;
        if (Status written = rows->add(row); !written)
            return refused(written);
    }
    if (read.lastError().isValid())
        return failure(from, table.name, read);
    if (Status written = rows->finish(); !written)
        return refused(written);
    return Status::success();
}

// Into a table that held no rows, so that its readers have nothing to miss while they wait: its
// indexes are made again after the rows instead of taking them one by one.
Status copyIntoEmptyTable(QSqlDatabase& from, QSqlDatabase& to, const SourceDef& table)
{
    const Result<QStringList> remade = Engine::of(to).setIndexesAside(to, table.name);
    if (!remade)
        return Status::failure(QStringLiteral("复制表 %1 时出错：%2").arg(table.name, remade.description()));
    if (Status copied = copyTable(from, to, table); !copied)
        return copied;
    QSqlQuery query(to);
    for (const QString& statement : *remade)
        if (!query.exec(statement))
            return failure(to, table.name, query);
    return Status::success();
}

Status countRows(QSqlDatabase& db, qint64* rows)
{
    *rows = 0;
    QSqlQuery query(db);
    for (const QString& name : Schema::requiredTables()) {
        if (!query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(Engine::of(db).quoted(name))) || !query.next())
            return failure(db, name, query);
        *rows += query.value(0).toLongLong();
    }
    return Status::success();
}

// Opens a server database, giving it our tables first when it has none.
Status openServer(Connection& connection, const QString& location)
{
    if (connection.openFile(location))
        return Status::success();
    // No tables (or no server: creating says which).
    if (Status created = Schema::createDatabase(location); !created)
        return created;
    return connection.openFile(location);
}

// Into a target file: a new one made beside it and put in its place only when complete, or the
// rows into an existing one in its own transaction.
Status copyToFile(QSqlDatabase& from, const QString& target, DatabaseCopy::Existing existing)
{
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) {
        TemporaryBeside temporary(target);
        Status copied = temporary.status();
        if (copied)
            copied = DatabaseCopy::copyIntoNewFile(from, temporary.path());
        return copied ? temporary.place(TemporaryBeside::Placement::NeverOverwrite) : copied;
    }
    Connection to;
    if (Status opened = to.openFile(target); !opened)
        return opened;
    return DatabaseCopy::copy(from, to.database(), existing);
}

// The rows of from in place of those of to, inside from's read transaction.
Status replaceRows(QSqlDatabase& from, QSqlDatabase& to, DatabaseCopy::Existing existing)
{
    Transaction writing(to, Transaction::Mode::Immediate);
    if (Status begun = writing.begun(); !begun)
        return begun;
    // A clerk's store in flight on a server would otherwise outlive the replacement, its key
    // beyond the identities set below.
    if (Status locked = Engine::of(to).excludeWriters(to, Schema::requiredTables()); !locked)
        return locked;
    qint64 held = 0;
    if (Status counted = countRows(to, &held); !counted)
        return counted;
    if (held > 0 && existing == DatabaseCopy::Existing::Refuse)
        return Status::failure(
            QStringLiteral("目标数据库中已经有 %1 行数据，没有复制。要用源数据库的内容替换它们，请加 --replace。")
                .arg(held));
    QSqlQuery query(to);
    for (const QString& name : Schema::requiredTables()) {
        if (!query.exec(QStringLiteral("DELETE FROM %1").arg(Engine::of(to).quoted(name))))
            return failure(to, name, query);
    }
    for (const QString& name : Schema::requiredTables())
        if (Status copied = held == 0 ? copyIntoEmptyTable(from, to, *Schema::source(name))
                                      : copyTable(from, to, *Schema::source(name));
            !copied)
            return copied;
    if (Status taxed = TaxTables::copy(from, to); !taxed)
        return Status::failure(QStringLiteral("复制税率表时出错：%1").arg(taxed.description()));
    query.finish();
    // Keys were given, not drawn: the next ones follow the largest.
    for (const QString& name : Schema::requiredTables())
        if (Status continued = Engine::of(to).continueKeys(to, *Schema::source(name)); !continued)
            return Status::failure(QStringLiteral("复制表 %1 时出错：%2").arg(name, continued.description()));
    if (Status committed = writing.commit(); !committed)
        return committed;
    Engine::of(to).refreshStatistics(to, Schema::requiredTables());
    return Status::success();
}

} // namespace

namespace DatabaseCopy {

Status copy(QSqlDatabase& from, QSqlDatabase& to, Existing existing)
{
    // The source is read as of one moment: a read transaction (on the server a snapshot).
    Transaction reading(from);
    if (Status begun = reading.begun(); !begun)
        return begun;
    if (Status moment = Engine::of(from).readAsOfOneMoment(from); !moment)
        return moment;
    // Each value is checked as it is carried; a copy refused for any reason says first what the
    // source holds that its columns do not take, as when the whole source was checked first.
    Status copied = replaceRows(from, to, existing);
    if (!copied)
        if (Status values = Engine::of(from).checkStoredValues(from); !values)
            return values;
    return copied;
}

Status copyIntoNewFile(QSqlDatabase& from, const QString& emptyFile)
{
    if (Status made = SqliteDatabase::createIn(emptyFile); !made) // a new file is SQLite's
        return made;
    Connection to;
    Status copied = to.openFile(emptyFile);
    // As the source's engine copies rows fastest: between two files SQLite itself.
    if (copied)
        copied = Engine::of(from).copyRowsIntoNewFile(from, to.database());
    // The new file appears only once complete, so the tax tables' few rows may follow in a
    // transaction of their own.
    if (copied) {
        Transaction writing(to.database(), Transaction::Mode::Immediate);
        copied = writing.begun();
        if (copied)
            copied = TaxTables::copy(from, to.database());
        if (copied)
            copied = writing.commit();
    }
    return copied;
}

QString definitionsLeftOut(QSqlDatabase& source, const QString& lead)
{
    QStringList objects = Engine::of(source).foreignObjects(source);
    if (objects.isEmpty())
        return {};
    const qsizetype count = objects.size();
    objects = objects.mid(0, 10);
    QString listed = objects.join(QStringLiteral("、"));
    if (count > objects.size())
        listed += QStringLiteral("等 %1 个").arg(count);
    return lead
        + QStringLiteral("有本程序以外的定义：%1。它们已被略过，只取了各表的数据；表、视图和触发器仍是本程序自己的。")
              .arg(listed);
}

Status copy(const QString& fromLocation, const QString& toLocation, Existing existing, QString* notice)
{
    const auto shown = [](const QString& l) { return DatabaseLocation::shown(l); };
    const auto refused = [&](const QString& why) {
        return Status::failure(QStringLiteral("没有复制，“%1”没有改动：%2").arg(shown(toLocation), why));
    };
    if (fromLocation == toLocation)
        return Status::failure(QStringLiteral("源数据库和目标数据库是同一个（“%1”）。").arg(shown(fromLocation)));
    const bool toFile = !DatabaseLocation::isServer(toLocation);
    if (const QString kind = toFile ? FileTarget::nonRegularKind(toLocation) : QString(); !kind.isEmpty())
        return refused(QStringLiteral("它不是普通文件，而是%1。请换一个文件名。").arg(kind));
    const Result<qint64> source = Engine::forLocation(fromLocation).checkSource(fromLocation);
    if (!source)
        return refused(source.description());
    const qint64 content = *source;
    Connection from;
    if (Status opened = from.openFile(fromLocation); !opened)
        return refused(opened.description());
    if (toFile) {
        // Rows into an existing file keep its old pages in the journal until the commit.
        const qint64 existingSize = QFileInfo(toLocation).size();
        if (Status room = FileTarget::checkRoom(QFileInfo(FileTarget::followLinks(toLocation)).absolutePath(),
                content + existingSize, content + existingSize);
            !room)
            return refused(room.description());
    }
    const Status copied = toFile ? copyToFile(from.database(), toLocation, existing) : [&] {
        Connection to;
        Status done = openServer(to, toLocation);
        return done ? copy(from.database(), to.database(), existing) : done;
    }();
    if (!copied)
        return refused(copied.description());
    if (notice)
        *notice = definitionsLeftOut(from.database(), QStringLiteral("源数据库“%1”中").arg(shown(fromLocation)));
    return Status::success();
}

} // namespace DatabaseCopy
