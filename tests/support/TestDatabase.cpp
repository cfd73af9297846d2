#include "TestDatabase.h"

#include "Connection.h"
#include "DatabaseLocation.h"
#include "Schema.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

TestDatabase::TestDatabase()
    : m_previousDir(QDir::currentPath())
{
    if (!m_dir.isValid())
        return;
    QDir::setCurrent(m_dir.path());
    DatabaseLocation::setProgramFolderForTesting(m_dir.path());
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
    DatabaseLocation::setProgramFolderForTesting({});
    QDir::setCurrent(m_previousDir);
}

QString TestDatabase::path() const { return QDir(m_dir.path()).absoluteFilePath(QStringLiteral("mang.mdb")); }

bool TestDatabase::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(m_connection->database());
    bool ok = query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!ok || !query.exec()) {
        qWarning() << sql << query.lastError().text();
        return false;
    }
    return true;
}

QList<QVariantList> TestDatabase::rows(const QString& sql, const QVariantList& values)
{
    QList<QVariantList> result;
    QSqlQuery query(m_connection->database());
    query.prepare(sql);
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
