#include "JetFile.h"

#include <QFileInfo>

#include <mdbtools.h>

#include <cstdlib>
#include <vector>

namespace {

// The most bytes of one value libmdb hands over (a memo's UTF-8); a longer one is refused.
constexpr size_t kBindSize = 1 << 20;

MdbHandle* handle(void* h) { return static_cast<MdbHandle*>(h); }

Jet::Value valueOf(MdbHandle* mdb, const MdbColumn* column, const char* bound, int length)
{
    Jet::Value value;
    if (length == 0 && column->col_type != MDB_BOOL && column->col_type != MDB_TEXT && column->col_type != MDB_MEMO)
        return value;
    switch (column->col_type) {
    case MDB_BOOL:
        // libmdb binds the words it was given; "1" for true as set below. A Jet yes/no is never null.
        value.kind = Jet::Value::Boolean;
        value.integer = bound[0] == '1' ? 1 : 0;
        break;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        value.kind = Jet::Value::Integer;
        value.integer = std::strtoll(bound, nullptr, 10);
        break;
    case MDB_MONEY:
    case MDB_NUMERIC:
        value.kind = Jet::Value::Decimal;
        value.text = QString::fromLatin1(bound);
        break;
    case MDB_FLOAT:
        value.kind = Jet::Value::Real;
        value.real = mdb_get_single(mdb->pg_buf, column->cur_value_start);
        break;
    case MDB_DOUBLE:
        value.kind = Jet::Value::Real;
        value.real = mdb_get_double(mdb->pg_buf, column->cur_value_start);
        break;
    case MDB_DATETIME:
        // The stored number itself: libmdb's text of it is wrong outside 1900 to 9998.
        value.kind = Jet::Value::DateTime;
        value.real = mdb_get_double(mdb->pg_buf, column->cur_value_start);
        break;
    case MDB_TEXT:
    case MDB_MEMO:
        if (length == 0)
            return value;
        if (size_t(length) >= kBindSize) {
            value.kind = Jet::Value::Binary; // longer than any text of ours; refused by the import
            break;
        }
        value.kind = Jet::Value::Text;
        value.text = QString::fromUtf8(bound, length);
        break;
    default:
        value.kind = Jet::Value::Binary;
        break;
    }
    return value;
}

} // namespace

namespace Jet {

File::File(void* handle)
    : m_handle(handle)
{
}

File::~File() { mdb_close(handle(m_handle)); }

Result<std::shared_ptr<File>> File::open(const QString& path, int codePage)
{
    if (!QFileInfo(path).isFile())
        return Status::failure(QStringLiteral("文件“%1”不存在。").arg(path));
    // libmdb reads its text conversion from the environment when it opens a file.
    qputenv("MDB_JET3_CHARSET", "CP" + QByteArray::number(codePage));
    qputenv("MDB_ICONV", "UTF-8");
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        return Status::failure(QStringLiteral("“%1”不是能读取的 Access/Jet 数据库文件。").arg(path));
    std::shared_ptr<File> file(new File(mdb));
    mdb_set_boolean_fmt_numbers(mdb);
    mdb_set_bind_size(mdb, kBindSize);
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        return Status::failure(QStringLiteral("无法读取“%1”中的表目录（文件可能已损坏）。").arg(path));
    return file;
}

int File::jetVersion() const
{
    const int version = handle(m_handle)->f->jet_version;
    return version == MDB_VER_JET3 ? 3 : version + 3;
}

QStringList File::tables() const
{
    MdbHandle* mdb = handle(m_handle);
    QStringList names;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

Result<Table> File::read(const QString& name) const
{
    MdbHandle* mdb = handle(m_handle);
    MdbCatalogEntry* entry = nullptr;
    for (unsigned i = 0; i < mdb->num_catalog && !entry; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && QString::fromUtf8(e->object_name).compare(name, Qt::CaseInsensitive) == 0)
            entry = e;
    }
    if (!entry)
        return Status::failure(QStringLiteral("没有表“%1”。").arg(name));
    MdbTableDef* def = mdb_read_table(entry);
    if (!def || !mdb_read_columns(def)) {
        if (def)
            mdb_free_tabledef(def);
        return Status::failure(QStringLiteral("无法读取表“%1”的定义（文件可能已损坏）。").arg(name));
    }
    Table table;
    table.name = QString::fromUtf8(def->name);
    const unsigned count = def->num_cols;
    std::vector<std::vector<char>> buffers(count, std::vector<char>(kBindSize + 1));
    std::vector<int> lengths(count, 0);
    for (unsigned c = 0; c < count; ++c) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
        table.columns << QString::fromUtf8(column->name);
        mdb_bind_column(def, int(c + 1), buffers[c].data(), &lengths[c]);
    }
    mdb_rewind_table(def);
    while (mdb_fetch_row(def)) {
        QVector<Value> row;
        for (unsigned c = 0; c < count; ++c) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c));
            row << valueOf(mdb, column, buffers[c].data(), lengths[c]);
        }
        table.rows << row;
    }
    mdb_free_tabledef(def);
    return table;
}

} // namespace Jet
