#pragma once
// A record source run against the database with a current row: what the screens' boxes, labels
// and grids show and edit. What it reads is the record source's text (RecordSource), the rows it
// holds are a PageCache, and edits go back by key through a RowWriter; the view itself keeps the
// current row, the pending edits and the model.
#include "ConnectionStrings.h"
#include "RecordSource.h"
#include "Schema.h"
#include "Status.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class Connection;
class PageCache;
class RowWriter;

class BoundView : public QAbstractTableModel {
    Q_OBJECT
public:
    // Special values of absolutePosition().
    enum Position { PositionUnknown = -1, PositionBof = -2, PositionEof = -3 };

    explicit BoundView(const QString& connectionString = ConnectionStrings::kBoundView, QObject* parent = nullptr);
    ~BoundView() override;

    // A table or stored query name, or SELECT text of the program with ? placeholders; takes
    // effect at the next refresh().
    void setRecordSource(const QString& source, const QVariantList& parameters = {});
    const QString& recordSource() const { return m_source; }
    const QVariantList& parameters() const { return m_parameters; }

    // Runs the record source again; pending edits are dropped and the first row becomes current.
    Status refresh();
    // Re-points the view, as a screen's opener does: the current row's pending edits are stored
    // first as a move would store them (through the leave-row check); when that is refused the
    // view stays on its row with the edits and the failure is returned (an empty description:
    // the check has told the user). Then the source is set and read.
    Status openOn(const QString& source, const QVariantList& parameters = {});
    // Drops the rows and every pending edit.
    void close();
    bool isOpen() const { return m_open; }

    const QStringList& columns() const;
    int columnIndex(const QString& name) const;
    // Every row of the source. The rows after the first page are counted when first asked for
    // (here, or by a row past the first page), or by countRows() once a grid has painted the
    // first ones; until then the model lists the first page.
    int rows() const;
    bool countPutOff() const;
    // Counts the rows after the first page when that was put off, and tells the model of them.
    void countRows();
    // The grid heading of a column where it is not the column's name.
    void setColumnHeading(const QString& column, const QString& heading);
    // A column the model never hands to a widget (grid cells, screen readers, copying); the
    // screen's code still reads and writes it.
    void setColumnWithheld(const QString& column);
    bool isWritable() const { return m_active.writable; }

    // Position: the current row index, -1 before the first row, rows() after the last.
    int currentRow() const { return m_current; }
    bool hasCurrentRow() const;
    bool bof() const;
    bool eof() const;
    int absolutePosition() const;

    // Moving to another row first stores the pending edits of the current row; an untouched
    // new row is dropped instead. A failed store keeps the edits and the position.
    Status moveFirst();
    Status movePrevious();
    Status moveNext();
    Status moveLast();
    Status moveTo(int row);

    // Text of a cell as a box shows it: the pending edit, else the stored value.
    QString text(int row, int column) const;
    QString currentText(const QString& column) const;
    QVariant storedValue(int row, int column) const;
    // Makes text the pending value of a column of the current row (of any row for setText).
    Status setCurrentText(const QString& column, const QString& text);
    Status setText(int row, int column, const QString& text);
    // Forgets the pending edit of one column of the current row.
    void revertCurrent(const QString& column);
    // Forgets every pending edit of the current row; a new row leaves the view.
    void cancelCurrent();

    bool isRowDirty(int row) const;
    bool isCurrentDirty() const { return hasCurrentRow() && isRowDirty(m_current); }
    bool isNewRow(int row) const;
    QStringList pendingColumns(int row) const;

    // Stores the current row, then appends an empty row and makes it current.
    Status addNew();
    // Stores the pending edits of the current row (a new row is inserted).
    Status update();
    // Stores the pending edits of every row, in one transaction.
    Status updateBatch();
    // Removes the current row from the database and the view; no row is current afterwards,
    // and moveNext() goes to the row that followed it.
    Status deleteCurrent();

    // Text of one column in every row, for the lists of lookup boxes.
    QStringList columnTexts(const QString& column);

    // Asked before a move stores or drops the current row's pending edits; returning false
    // cancels the move (the check tells the user why).
    void setLeaveRowCheck(std::function<bool()> check) { m_leaveRowCheck = std::move(check); }

    // Asked once when a row being stored was deleted elsewhere (another screen, another program,
    // an initialisation or a restore): true stores what it shows as a new row, false drops it and
    // its typing. Without a question such a store fails as any refused store does.
    using DeletedRowQuestion = std::function<bool(const QString& question)>;
    void setDeletedRowQuestion(DeletedRowQuestion question) { m_deletedRowQuestion = std::move(question); }
    bool asksAboutDeletedRows() const { return bool(m_deletedRowQuestion); }

    // How the clerk sees the rows as they are now on the view's screen ("请按“刷新”"), told when a
    // store or delete is refused because the row changed elsewhere since it was read.
    void setStaleRowAdvice(const QString& advice) { m_staleRowAdvice = advice; }

    // Failures of moves made by controls (navigation bar, grid) are announced here; a screen that
    // listens reports them itself, otherwise the control shows the description.
    bool hasErrorListeners() const;
    void announceError(const QString& description) { Q_EMIT errorOccurred(description); }

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // The current row changed (also after refresh and delete).
    void currentChanged();
    void errorOccurred(const QString& description);

private:
    using Key = qint64;

    Status ensureConnection();
    ColumnType typeOf(int column) const;
    bool isWithheld(int column) const;
    Key keyAt(int row) const;
    // Whether a row is one of the view's; only a row past the first page has the rest counted.
    bool isRow(int row) const;

    Status leaveCurrent();
    Status moveToKey(std::optional<Key> key);
    Status moveToEnd(bool first);
    Status storeRows(const QVector<int>& rows);
    Key renewRow(int row);
    void dropRow(int row);
    Status settleLostCommit(const QVector<int>& rows, const RowWriter& writer);
    void afterStore(int row, Key newKey, const RowWriter& writer);
    void removeRow(int row);
    void setCurrent(int row, bool onDeleted = false);
    Status noCurrentRow() const;

    QString m_connectionString;
    std::unique_ptr<Connection> m_connection;
    QString m_source;
    QVariantList m_parameters;
    // The record source whose rows the view holds: set by a successful refresh only, so that a
    // source that cannot be read leaves the rows, and where they are written, as they were.
    RecordSource::Keyed m_active;

    bool m_open = false;
    QVector<ColumnType> m_types;
    std::unique_ptr<PageCache> m_rows;
    int m_current = -1;
    bool m_onDeletedRow = false;
    QHash<Key, QHash<int, QString>> m_pending;
    std::function<bool()> m_leaveRowCheck;
    QString m_staleRowAdvice = QStringLiteral("请关闭这个窗口再重新打开");
    DeletedRowQuestion m_deletedRowQuestion;
    QHash<QString, QString> m_headings;
    QSet<QString> m_withheld;
    bool m_changingRows = false; // between begin/end of inserting or removing a row
};
