#pragma once
// Writes a bound view's rows back to the table it reads, by key: inserts, updates and deletes,
// each refused when the row no longer holds what was read.
#include "Result.h"
#include "Schema.h"
#include "Status.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

class QSqlDatabase;

class RowWriter {
public:
    using Key = qint64;
    using Row = QVector<QVariant>;

    // One row to store: its key, whether it is new, its pending texts by column and the values it
    // was read with (nullptr when none are held).
    struct Edit {
        Key key = 0;
        bool isNew = false;
        QHash<int, QString> texts;
        const Row* read = nullptr;
    };

    RowWriter(QSqlDatabase& db, const SourceDef& target, const QStringList& columns);

    // Stores every row in one transaction, all or nothing; the key of each row afterwards.
    Result<QVector<Key>> store(const QVector<Edit>& rows);
    // After a refused store: the edit whose row is no longer in the database at all (deleted
    // elsewhere), when that was the refusal.
    std::optional<int> deletedEdit() const { return m_deletedEdit; }
    // After a failed store: the connection broke while the server had the COMMIT, so the rows may
    // be stored or not; the keys they were written under then.
    bool commitAnswerLost() const { return m_commitAnswerLost; }
    const QVector<Key>& keysWritten() const { return m_keysWritten; }
    // Deletes a stored row.
    Status remove(Key key, const Row* read);
    // How the clerk sees a row as it is now on the screen, for the refusal of a row changed elsewhere
    // ("请按“刷新”").
    void setStaleRowAdvice(const QString& advice) { m_staleRowAdvice = advice; }

    // The stored value of each pending text, as the database will hold it, over the values read.
    Row storedValues(const QHash<int, QString>& texts, Row read) const;
    // The record as a message names it ("员工编号为“A1”的这条培训记录", "部门“办公室”").
    QString recordName(const Row* read) const;

private:
    ColumnDef columnAt(int column) const;
    QString rowMatch(Key key, const Row* read, QVariantList* values) const;
    Result<bool> rowStillThere(Key key) const;
    Result<bool> rowExists(Key key) const;
    Status refused(const Edit& edit);
    Result<Key> write(const Edit& edit);

    QSqlDatabase& m_db;
    const SourceDef& m_target;
    QStringList m_columns;
    bool m_rowGone = false;
    std::optional<int> m_deletedEdit;
    bool m_commitAnswerLost = false;
    QVector<Key> m_keysWritten;
    QString m_staleRowAdvice;
};
