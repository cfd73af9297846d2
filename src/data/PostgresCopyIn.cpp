#include "PostgresCopyIn.h"

#include "LibPq.h"

#include <QLocale>
#include <QSqlError>

#include <algorithm>
#include <cmath>

namespace {

// Bytes sent at once: well under what the connection's socket holds, so that the server still has
// rows to take while the next piece is made (a piece larger than that made the two take turns).
const int kPiece = 32 * 1024;

// A number in a form that reads back exactly. Amounts are mostly whole fen: those are written
// from their count of fen, which is quicker than the shortest form and as exact (the decimal
// text reads back as the quotient of two exact integers rounds, which is the value).
void appendNumber(QByteArray& line, double value)
{
    const double fen = std::round(value * 100);
    if (std::abs(fen) < 1e15 && fen / 100 == value && !(value == 0 && std::signbit(value))) {
        auto count = qint64(fen);
        if (count < 0) {
            line += '-';
            count = -count;
        }
        line += QByteArray::number(count / 100);
        if (const int rest = int(count % 100); rest != 0) {
            line += '.';
            line += char('0' + rest / 10);
            if (rest % 10 != 0)
                line += char('0' + rest % 10);
        }
        return;
    }
    line += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// A value as COPY's text format reads it: NULL as \N; numbers in a form that reads back
// exactly; backslash, tab, line feed and carriage return escaped.
void appendValue(QByteArray& line, const QVariant& value)
{
    if (value.isNull()) {
        line += "\\N";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
        appendNumber(line, value.toDouble());
        return;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        line += QByteArray::number(value.toLongLong());
        return;
    default:
        break;
    }
    const QByteArray text = value.toString().toUtf8();
    const auto special = [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; };
    if (std::none_of(text.begin(), text.end(), special)) {
        line += text;
        return;
    }
    for (const char c : text) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

} // namespace

PostgresCopyIn::PostgresCopyIn(QSqlDatabase& db, const QString& quotedTable, const QStringList& quotedColumns)
    : m_db(db)
    , m_pq(LibPq::functions(&m_notLoaded))
    , m_connection(LibPq::connectionOf(db))
    , m_statement(QStringLiteral("COPY %1 (%2) FROM STDIN").arg(quotedTable, quotedColumns.join(", ")))
{
}

// A copy left unfinished (a failure on the way) is ended, so that the connection takes
// statements again (the transaction's rollback first).
PostgresCopyIn::~PostgresCopyIn()
{
    if (m_copying)
        static_cast<void>(end("不再复制"));
}

Status PostgresCopyIn::start()
{
    if (!m_pq)
        return Status::failure(LibPq::notLoaded(m_notLoaded));
    if (!m_connection)
        return Status::failure(QStringLiteral("与数据库服务器的连接已断开。"));
    PGresult* result = m_pq->PQexec(m_connection, m_statement.toUtf8().constData());
    const bool copying = m_pq->PQresultStatus(result) == PGRES_COPY_IN;
    const QSqlError error(QString(), QString::fromUtf8(m_pq->PQresultErrorMessage(result)), QSqlError::StatementError,
        QString::fromLatin1(m_pq->PQresultErrorField(result, PG_DIAG_SQLSTATE)));
    m_pq->PQclear(result);
    if (!copying)
        return Status::failure(Engine::of(m_db).describe(error));
    m_copying = true;
    return Status::success();
}

Status PostgresCopyIn::send()
{
    if (m_pending.isEmpty())
        return Status::success();
    const int sent = m_pq->PQputCopyData(m_connection, m_pending.constData(), int(m_pending.size()));
    m_pending.clear();
    if (sent == 1)
        return Status::success();
    const QSqlError error(QString(), QString::fromUtf8(m_pq->PQerrorMessage(m_connection)), QSqlError::ConnectionError);
    return Status::failure(Engine::of(m_db).describe(error));
}

Status PostgresCopyIn::add(const QVariantList& row)
{
    if (!m_copying)
        if (Status started = start(); !started)
            return started;
    for (int i = 0; i < row.size(); ++i) {
        if (i > 0)
            m_pending += '\t';
        appendValue(m_pending, row.at(i));
    }
    m_pending += '\n';
    return m_pending.size() >= kPiece ? send() : Status::success();
}

// The server says now whether it took every row; every result is read, so that the connection
// is free for the next statement.
Status PostgresCopyIn::end(const char* refusal)
{
    m_copying = false;
    Status ended = refusal ? Status::success() : send();
    if (m_pq->PQputCopyEnd(m_connection, ended ? refusal : "不再复制") != 1 && ended)
        ended = Status::failure(Engine::of(m_db).describe(
            QSqlError(QString(), QString::fromUtf8(m_pq->PQerrorMessage(m_connection)), QSqlError::ConnectionError)));
    while (PGresult* result = m_pq->PQgetResult(m_connection)) {
        if (m_pq->PQresultStatus(result) != PGRES_COMMAND_OK && ended)
            ended = Status::failure(Engine::of(m_db).describe(
                QSqlError(QString(), QString::fromUtf8(m_pq->PQresultErrorMessage(result)), QSqlError::StatementError,
                    QString::fromLatin1(m_pq->PQresultErrorField(result, PG_DIAG_SQLSTATE)))));
        m_pq->PQclear(result);
    }
    return ended;
}

Status PostgresCopyIn::finish()
{
    if (!m_copying && m_pending.isEmpty())
        return Status::success(); // no rows
    return end(nullptr);
}
