#pragma once
// A fresh temporary folder holding a new mang.mdb, made the working directory and the program
// folder for the test's lifetime; nothing is left behind.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

class Connection;

class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();

    bool isValid() const { return m_valid; }
    QString folder() const { return m_dir.path(); }
    QString path() const;

    // Runs one statement with bound values; fails the test on error.
    bool exec(const QString& sql, const QVariantList& values = {});
    // All rows of a query, each row's values in column order.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {});
    QVariant scalar(const QString& sql, const QVariantList& values = {});

    // An employee with the given number and name (other columns empty).
    void addEmployee(const QString& number, const QString& name);

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    std::unique_ptr<Connection> m_connection;
    bool m_valid = false;
};
