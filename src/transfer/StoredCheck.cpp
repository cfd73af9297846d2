#include "StoredCheck.h"

#include "Engine.h"
#include "IdNumber.h"
#include "Schema.h"
#include "Values.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace {

using StoredCheck::Finding;

const QString kEmployeeNo = QStringLiteral("员工编号");

// Rows of a statement of the program's own text; a failure in the engine's words.
Result<QList<QVariantList>> rowsOf(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return Status::failure(Engine::of(db).describe(query.lastError()));
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        rows << row;
    }
    if (query.lastError().isValid())
        return Status::failure(Engine::of(db).describe(query.lastError()));
    return rows;
}

// "SELECT a, b FROM t ORDER BY first", names quoted for the engine.
QString selectOf(QSqlDatabase& db, const QString& table, const QStringList& columns)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << Engine::of(db).quoted(c);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(quoted.join(QStringLiteral(", ")), Engine::of(db).quoted(table), quoted.first());
}

// The names a list table holds, in letter case ignored as the database compares them.
Result<QSet<QString>> namesIn(QSqlDatabase& db, const QString& table, const QString& column)
{
    const Result<QList<QVariantList>> rows = rowsOf(db, selectOf(db, table, { column }));
    if (!rows)
        return rows.status();
    QSet<QString> names;
    for (const QVariantList& row : *rows)
        names.insert(row.first().toString().toLower());
    return names;
}

bool isCanonicalDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return form.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// A stored amount that is no number: text a file's column took as it was given.
bool isNumber(const QVariant& value)
{
    if (value.isNull() || value.typeId() != QMetaType::QString)
        return true;
    bool ok = false;
    value.toString().toDouble(&ok);
    return ok;
}

struct Employee {
    QString number;
    QString name;
};

class Audit {
public:
    explicit Audit(QSqlDatabase& db)
        : m_db(db)
    {
    }

    Status employees();
    Status records(const QString& table, const QString& key);
    QList<Finding> findings;

private:
    void add(const QString& kind, const Employee& who, const QString& record, const QString& detail)
    {
        findings << Finding { kind, who.number, who.name, record, detail };
    }
    void identityNumber(const Employee& who, const QString& id, const QString& birth, const QString& sex);

    QSqlDatabase& m_db;
    QHash<QString, QString> m_names; // employee number in lower case → the first employee's name
};

void Audit::identityNumber(const Employee& who, const QString& id, const QString& birth, const QString& sex)
{
    const QString record = QStringLiteral("员工记录");
    const IdNumber::Reading reading = IdNumber::read(id);
    for (const QString& problem : reading.problems)
        add(QStringLiteral("身份证号"), who, record, QStringLiteral("身份证号“%1”%2").arg(id, problem));
    if (reading.birthDate.isValid() && !birth.isEmpty() && Values::parseDate(birth) != reading.birthDate)
        add(QStringLiteral("身份证号"), who, record,
            QStringLiteral("身份证号“%1”中的出生日期是 %2，出生日期一栏是 %3。")
                .arg(id, Values::dateText(reading.birthDate), birth));
    if (!reading.sex.isEmpty() && !sex.isEmpty() && sex != reading.sex)
        add(QStringLiteral("身份证号"), who, record,
            QStringLiteral("身份证号“%1”表明性别是%2，性别一栏是“%3”。").arg(id, reading.sex, sex));
}

Status Audit::employees()
{
    const QStringList columns = { kEmployeeNo, QStringLiteral("姓名"), QStringLiteral("身份证号"),
        QStringLiteral("出生日期"), QStringLiteral("性别"), QStringLiteral("到岗时间"), QStringLiteral("所在部门"),
        QStringLiteral("岗位名称") };
    const Result<QList<QVariantList>> rows = rowsOf(m_db, selectOf(m_db, QStringLiteral("mang"), columns));
    if (!rows)
        return rows.status();
    const Result<QSet<QString>> departments = namesIn(m_db, QStringLiteral("dep"), QStringLiteral("部门名称"));
    if (!departments)
        return departments.status();
    const Result<QSet<QString>> posts = namesIn(m_db, QStringLiteral("func"), QStringLiteral("岗位名称"));
    if (!posts)
        return posts.status();

    QHash<QString, int> held; // employee number in lower case → how many employees hold it
    for (const QVariantList& row : *rows)
        ++held[row.at(0).toString().toLower()];
    const QString record = QStringLiteral("员工记录");
    for (const QVariantList& row : *rows) {
        const Employee who { row.at(0).toString(), row.at(1).toString() };
        const QString key = who.number.toLower();
        if (!m_names.contains(key))
            m_names.insert(key, who.name);
        if (held.value(key) > 1)
            add(QStringLiteral("员工编号重复"), who, record,
                QStringLiteral("有 %1 个员工的员工编号都是“%2”。").arg(held.value(key)).arg(who.number));
        identityNumber(who, row.at(2).toString(), row.at(3).toString(), row.at(4).toString());
        for (int c : { 3, 5 }) {
            const QString date = row.at(c).toString();
            if (!row.at(c).isNull() && !isCanonicalDate(date))
                add(QStringLiteral("日期"), who, record,
                    QStringLiteral("%1“%2”不是 YYYY-MM-DD 形式的日期。").arg(columns.at(c), date));
        }
        const QString department = row.at(6).toString(), post = row.at(7).toString();
        if (!department.isEmpty() && !departments->contains(department.toLower()))
            add(QStringLiteral("部门"), who, record, QStringLiteral("所在部门“%1”不在部门列表中。").arg(department));
        if (!post.isEmpty() && !posts->contains(post.toLower()))
            add(QStringLiteral("岗位"), who, record, QStringLiteral("岗位名称“%1”不在岗位列表中。").arg(post));
    }
    return Status::success();
}

Status Audit::records(const QString& table, const QString& key)
{
    const SourceDef& def = *Schema::source(table);
    QStringList columns = { key, kEmployeeNo };
    for (const ColumnDef& c : def.columns)
        if (c.type == ColumnType::Number)
            columns << c.name;
    const Result<QList<QVariantList>> rows = rowsOf(m_db, selectOf(m_db, table, columns));
    if (!rows)
        return rows.status();
    for (const QVariantList& row : *rows) {
        const QString number = row.at(1).toString();
        const std::optional<QString> name = m_names.contains(number.toLower())
            ? std::optional<QString>(m_names.value(number.toLower()))
            : std::nullopt;
        const Employee who { number, name.value_or(QString()) };
        const QString record = QStringLiteral("%1 %2 %3").arg(def.recordWords, key, row.at(0).toString());
        if (!name)
            add(QStringLiteral("无此员工"), who, record,
                QStringLiteral("%1的员工编号“%2”不是任何员工的。").arg(def.recordWords, number));
        for (int c = 2; c < columns.size(); ++c)
            if (!isNumber(row.at(c)))
                add(QStringLiteral("金额"), who, record,
                    QStringLiteral("%1“%2”不是数字。").arg(columns.at(c), row.at(c).toString()));
    }
    return Status::success();
}

} // namespace

namespace StoredCheck {

QStringList headings()
{
    return { QStringLiteral("类别"), QStringLiteral("员工编号"), QStringLiteral("姓名"), QStringLiteral("记录"),
        QStringLiteral("说明") };
}

QStringList fields(const Finding& finding)
{
    return { finding.kind, finding.employeeNo, finding.name, finding.record, finding.detail };
}

Result<QList<Finding>> run(QSqlDatabase& db)
{
    Audit audit(db);
    if (Status read = audit.employees(); !read)
        return read;
    if (Status read = audit.records(QStringLiteral("gz"), QStringLiteral("编号")); !read)
        return read;
    if (Status read = audit.records(QStringLiteral("zgjl"), QStringLiteral("id")); !read)
        return read;
    return audit.findings;
}

} // namespace StoredCheck
