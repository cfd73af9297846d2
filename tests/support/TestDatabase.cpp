#include "TestDatabase.h"

#include "Connection.h"
#include "DatabaseLocation.h"
#include "Engine.h"
#include "PostgresDatabase.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QtTest>

TestDatabase::TestDatabase(Content content)
    : m_previousDir(QDir::currentPath())
{
    if (!m_dir.isValid())
        return;
    QDir::setCurrent(m_dir.path());
    DatabaseLocation::setProgramFolderForTesting(m_dir.path());
    if (!testServer().isEmpty()) {
        m_valid = createOnServer(content);
        return;
    }
    if (content == Content::Nothing) {
        m_valid = true;
        return;
    }
    const Status created = Schema::createDatabase(path());
    if (!created) {
        qWarning() << created.description();
        return;
    }
    m_connection = std::make_unique<Connection>();
    m_valid = m_connection->openFile(path()).ok();
}

TestDatabase::~TestDatabase()
{
    m_connection.reset();
    if (onServer())
        dropOnServer();
    DatabaseLocation::setProgramFolderForTesting({});
    QDir::setCurrent(m_previousDir);
}

QString TestDatabase::testServer()
{
    const QString state = qEnvironmentVariable("PERSONNEL_TEST_SERVER");
    if (state.isEmpty())
        return {};
    QFile file(QDir(state).filePath(QStringLiteral("address")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The test server is not running (no address in %s)", qPrintable(state));
    return QString::fromUtf8(file.readAll()).trimmed();
}

namespace {

// Runs one statement on the server's maintenance database.
bool onMaintenanceDatabase(const QString& statement)
{
    QSqlDatabase db;
    {
        Result<QSqlDatabase> admin = PostgresDatabase::connect(TestDatabase::testServer());
        if (!admin) {
            qWarning() << admin.status().description();
            return false;
        }
        db = *admin;
    }
    bool done = true;
    {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            qWarning() << statement << query.lastError().text();
            done = false;
        }
    }
    const QString name = db.connectionName();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    return done;
}

} // namespace

bool TestDatabase::createOnServer(Content content)
{
    static int counter = 0;
    m_serverDatabase = QStringLiteral("test_%1_%2_%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(++counter)
                           .arg(QRandomGenerator::global()->bounded(1000000));
    if (!onMaintenanceDatabase(QStringLiteral("CREATE DATABASE %1").arg(m_serverDatabase)))
        return false;
    QUrl url(testServer());
    url.setPath('/' + m_serverDatabase);
    m_server = url.toString();
    DatabaseLocation::setServer(m_server);
    if (content == Content::Nothing)
        return true;
    if (const Status created = Schema::createDatabase(m_server); !created) {
        qWarning() << created.description();
        return false;
    }
    m_connection = std::make_unique<Connection>();
    if (!m_connection->openFile(m_server).ok())
        return false;
    // The tests' own statements use SQLite's ifnull; the program's never do.
    return exec(QStringLiteral("CREATE FUNCTION ifnull(anyelement, anyelement) RETURNS anyelement "
                               "LANGUAGE sql IMMUTABLE AS 'SELECT coalesce($1, $2)'"));
}

void TestDatabase::dropOnServer()
{
    DatabaseLocation::setServer({});
    static_cast<void>(
        onMaintenanceDatabase(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase)));
}

QString TestDatabase::path() const
{
    if (onServer())
        return m_server;
    return QDir(m_dir.path()).absoluteFilePath(QStringLiteral("mang.mdb"));
}

namespace {

// The tests' statements name tables in SQLite's brackets; the server reads double quotes.
QString forEngine(const QString& sql, bool server)
{
    static const QRegularExpression bracketed(QStringLiteral("\\[([^\\]]+)\\]"));
    return server ? QString(sql).replace(bracketed, QStringLiteral("\"\\1\"")) : sql;
}

} // namespace

bool TestDatabase::exec(const QString& statement, const QVariantList& values)
{
    const QString sql = forEngine(statement, onServer());
    QSqlQuery query(m_connection->database());
    if (onServer() && values.isEmpty()) { // the server's driver prepares no DDL
        if (!query.exec(sql)) {
            qWarning() << sql << query.lastError().text();
            return false;
        }
        return true;
    }
    bool ok = query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!ok || !query.exec()) {
        qWarning() << sql << query.lastError().text();
        return false;
    }
    return true;
}

QList<QVariantList> TestDatabase::rows(const QString& statement, const QVariantList& values)
{
    const QString sql = forEngine(statement, onServer());
    QList<QVariantList> result;
    QSqlQuery query(m_connection->database());
    if (!query.prepare(sql)) { // the server's error is the prepare's, not the empty execute's
        qWarning() << sql << query.lastError().text();
        return result;
    }
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        qWarning() << sql << query.lastError().text();
        return result;
    }
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        result << row;
    }
    return result;
}

QVariant TestDatabase::scalar(const QString& sql, const QVariantList& values)
{
    const QList<QVariantList> all = rows(sql, values);
    return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
}

void TestDatabase::addEmployee(const QString& number, const QString& name)
{
    exec(QStringLiteral("INSERT INTO mang (\"员工编号\", \"姓名\") VALUES (?, ?)"), { number, name });
}

QStringList TestDatabase::columnsOf(const QString& table)
{
    QStringList names;
    const QString sql = onServer()
        ? QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                         "table_name = ? AND column_name <> 'rowid' ORDER BY ordinal_position")
        : QStringLiteral("SELECT name FROM pragma_table_info(?)");
    for (const QVariantList& row : rows(sql, { table }))
        names << row.first().toString();
    return names;
}

bool TestDatabase::refuseChanges(
    const QString& table, const QString& change, const QString& message, const QString& condition)
{
    const QString trigger = QStringLiteral("refuse_%1_%2").arg(table, change.toLower());
    if (!onServer())
        return exec(
            QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                .arg(trigger, change, quoted(table), condition.isEmpty() ? QString() : "WHEN " + condition, message));
    // Rows that do not meet the condition go on as they came (a DELETE's as the old row).
    return exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF %2 THEN RAISE EXCEPTION '%3'; END IF; "
                               "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$")
                    .arg(trigger, condition.isEmpty() ? QStringLiteral("true") : condition, message))
        && exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                    .arg(trigger, change, quoted(table)));
}

bool TestDatabase::allowChanges(const QString& table, const QString& change)
{
    const QString trigger = QStringLiteral("refuse_%1_%2").arg(table, change.toLower());
    if (!onServer())
        return exec(QStringLiteral("DROP TRIGGER %1").arg(trigger));
    return exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(trigger, quoted(table)))
        && exec(QStringLiteral("DROP FUNCTION %1()").arg(trigger));
}

const Engine& TestDatabase::engine() const { return Engine::forLocation(path()); }

QString TestDatabase::quoted(const QString& name) const { return Engine::of(m_connection->database()).quoted(name); }

QStringList TestDatabase::plan(const QString& sql, const QVariantList& values)
{
    QStringList steps;
    if (onServer()) {
        // The driver prepares every statement with values, which EXPLAIN and SET are not, so the
        // test's values go inline.
        QSqlQuery query(m_connection->database());
        QString text = forEngine(sql, true);
        for (const QVariant& v : values)
            text.replace(text.indexOf('?'), 1, '\'' + v.toString().replace('\'', "''") + '\'');
        if (query.exec(QStringLiteral("SET enable_seqscan = off")) && query.exec("EXPLAIN " + text))
            while (query.next())
                steps << query.value(0).toString();
        else
            qWarning() << text << query.lastError().text();
        static_cast<void>(query.exec(QStringLiteral("SET enable_seqscan = on")));
        return steps;
    }
    for (const QVariantList& step : rows("EXPLAIN QUERY PLAN " + sql, values))
        steps << step.last().toString();
    return steps;
}

bool TestDatabase::usesIndex(const QString& sql, const QVariantList& values)
{
    const QStringList steps = plan(sql, values);
    if (onServer())
        return steps.join('\n').contains(QStringLiteral("Index"));
    return !steps.isEmpty() && steps.first().contains(QStringLiteral("INDEX"));
}

bool TestDatabase::holdEveryoneOff()
{
    if (!onServer())
        return exec("BEGIN EXCLUSIVE");
    return exec("BEGIN") && exec("LOCK TABLE mang, zgjl, gz, dep, func, \"user\", query IN ACCESS EXCLUSIVE MODE");
}
