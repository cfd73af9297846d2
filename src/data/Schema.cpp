#include "Schema.h"

#include "Engine.h"
#include "TaxTables.h"

namespace {

using T = ColumnType;

QList<ColumnDef> employeeColumnDefs()
{
    return {
        { .name = "员工编号", .type = T::Text, .screenLimit = 10 },
        { .name = "姓名", .type = T::Text, .screenLimit = 8 },
        { "性别", T::Text },
        { "所在部门", T::Text },
        { "岗位名称", T::Text },
        { "最高学历", T::Text },
        { .name = "所学专业", .type = T::Text, .screenLimit = 16 },
        { .name = "毕业学校", .type = T::Text, .screenLimit = 24 },
        { "备注", T::Text },
        { .name = "身份证号", .type = T::Text, .screenLimit = 18 },
        { .name = "家庭住址", .type = T::Text, .screenLimit = 40 },
        { .name = "家庭电话", .type = T::Text, .screenLimit = 15 },
        { .name = "手机", .type = T::Text, .screenLimit = 12 },
        { .name = "e_mile", .type = T::Text, .screenLimit = 20 },
        { .name = "出生日期", .type = T::Date, .screenLimit = 10 },
        { .name = "到岗时间", .type = T::Date, .screenLimit = 10 },
    };
}

QList<ColumnDef> wageColumnDefs()
{
    return {
        { "编号", T::AutoNumber },
        { .name = "员工编号", .type = T::Text, .screenLimit = 10 },
        { .name = "补贴", .type = T::Number, .screenLimit = 16 },
        { "底薪", T::Number },
        { .name = "房贴", .type = T::Number, .screenLimit = 18 },
        { .name = "加班费", .type = T::Number, .screenLimit = 24 },
        { .name = "奖金", .type = T::Number, .screenLimit = 10 },
        { .name = "住房公积金", .type = T::Number, .screenLimit = 18 },
        { .name = "养老金", .type = T::Number, .screenLimit = 10 },
        { .name = "医疗保险", .type = T::Number, .screenLimit = 24 },
        { .name = "所得税", .type = T::Number, .screenLimit = 15 },
        { .name = "计发时间", .type = T::Text, .screenLimit = 12 },
        { .name = "稅前小计", .type = T::Number, .screenLimit = 10 },
        { .name = "实发工资", .type = T::Number, .screenLimit = 15 },
    };
}

const int kWageGridColumns = 12; // 编号 to 计发时间

QStringList namesOf(const QList<ColumnDef>& columns)
{
    QStringList names;
    for (const ColumnDef& c : columns)
        names << c.name;
    return names;
}

QList<SourceDef> makeSources()
{
    const QList<ColumnDef> training = {
        { "起始日期", T::Text },
        { "终止日期", T::Text },
        { "培训地点", T::Text },
        { "培训内容", T::Text },
        { "费用方式", T::Text },
        { "费用金额", T::Text },
    };
    QList<ColumnDef> zgjl = { { "id", T::AutoNumber }, { "员工编号", T::Text } };
    zgjl += training;

    // The training query shows the employee's work columns, not the personal ones.
    const QStringList personal = { "备注", "身份证号", "家庭住址", "家庭电话", "手机", "e_mile" };
    QList<ColumnDef> zgjlcj = { { "id", T::AutoNumber }, { "员工编号", T::Text } };
    for (const ColumnDef& c : employeeColumnDefs().mid(1))
        if (!personal.contains(c.name))
            zgjlcj.append(c);
    zgjlcj += training;

    const QList<ColumnDef> gz = wageColumnDefs();
    QList<ColumnDef> gztj = gz;
    gztj += employeeColumnDefs().mid(1);

    // Every lookup by employee number; on mang also one index per field of the query screens'
    // conditions on employees, the pairs together. Each yields the rows that equal its fields in
    // key order, so that a page of them needs no sorting.
    const QList<QStringList> byEmployee = { { "员工编号" } };
    QList<QStringList> employeeQueries = byEmployee;
    employeeQueries += QList<QStringList> { { "姓名" }, { "性别" }, { "所在部门" }, { "所在部门", "岗位名称" },
        { "岗位名称" }, { "最高学历" }, { "所学专业", "毕业学校" }, { "出生日期" }, { "到岗时间" } };
    return {
        { .name = "mang",
            .columns = employeeColumnDefs(),
            .keyColumn = "rowid",
            .recordWords = "员工记录",
            .indexes = employeeQueries },
        { .name = "zgjl", .columns = zgjl, .keyColumn = "id", .recordWords = "培训记录", .indexes = byEmployee },
        { .name = "gz", .columns = gz, .keyColumn = "编号", .recordWords = "工资记录", .indexes = byEmployee },
        { .name = "dep", .columns = { { "部门名称", T::Text } }, .keyColumn = "rowid", .recordWords = "部门" },
        { .name = "func", .columns = { { "岗位名称", T::Text } }, .keyColumn = "rowid", .recordWords = "岗位" },
        { .name = "user",
            .columns = { { "user", T::Text }, { .name = "pass", .type = T::Text, .caseSensitive = true } },
            .keyColumn = "rowid",
            .recordWords = "用户" },
        { .name = "query",
            .columns = employeeColumnDefs(),
            .keyColumn = "rowid",
            .recordWords = "员工记录",
            .indexes = byEmployee },
        { .name = "zgjlcj",
            .columns = zgjlcj,
            .keyColumn = "id",
            .storedQuery = true,
            .storedIn = "zgjl",
            .rowsOf = "zgjl",
            .recordWords = "培训记录" },
        { .name = "gztj",
            .columns = gztj,
            .keyColumn = "编号",
            .writable = false,
            .storedQuery = true,
            .rowsOf = "gz" },
    };
}

} // namespace

const ColumnDef* SourceDef::column(const QString& wanted) const
{
    for (const ColumnDef& c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const SourceDef& SourceDef::ownTable() const
{
    const SourceDef* own = storedIn.isEmpty() ? nullptr : Schema::source(storedIn);
    return own ? *own : *this;
}

namespace Schema {

const QList<SourceDef>& sources()
{
    static const QList<SourceDef> all = makeSources();
    return all;
}

const SourceDef* source(const QString& name)
{
    QString bare = name;
    if (bare.startsWith('[') && bare.endsWith(']'))
        bare = bare.mid(1, bare.size() - 2);
    for (const SourceDef& s : sources())
        if (s.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const QStringList& employeeColumns()
{
    static const QStringList names = namesOf(employeeColumnDefs());
    return names;
}

const QStringList& wageGridColumns()
{
    static const QStringList names = namesOf(wageColumnDefs().mid(0, kWageGridColumns));
    return names;
}

QString newerVersionMessage(const QString& shownLocation, int version)
{
    return QStringLiteral("数据库“%1”的版本是 %2，比本程序所用的数据库版本 %3 新：它是较新版本的程序建立的，"
                          "本程序不能打开它。请改用新版本的程序；这个数据库没有任何改动。")
        .arg(shownLocation)
        .arg(version)
        .arg(kSchemaVersion);
}

QStringList copiedColumns(const SourceDef& table)
{
    QStringList columns;
    if (table.keyColumn == QLatin1String("rowid"))
        columns << QStringLiteral("rowid");
    for (const ColumnDef& c : table.columns)
        columns << c.name;
    return columns;
}

QStringList requiredTables()
{
    static const QStringList names = [] {
        QStringList tables;
        for (const SourceDef& s : sources())
            if (!s.storedQuery)
                tables << s.name;
        return tables;
    }();
    return names;
}

QString indexName(const QString& table, const QStringList& columns)
{
    return QStringLiteral("%1_%2").arg(table, columns.join('_'));
}

Status createDatabase(const QString& path, const std::function<Status(QSqlDatabase&)>& fill)
{
    // The tax tables go with every new database, in its creating transaction.
    const auto withTaxTables = [&fill](QSqlDatabase& db) {
        if (Status made = TaxTables::create(db); !made)
            return made;
        return fill ? fill(db) : Status::success();
    };
    return Engine::forLocation(path).create(path, withTaxTables);
}

} // namespace Schema
