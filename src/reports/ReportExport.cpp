#include "ReportExport.h"

#include "SystemError.h"
#include "Values.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>

namespace Reports {

namespace {

Status cannotWrite(const QString& path, const QString& why)
{
    return Status::failure(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), why));
}

// A directory or a missing folder is said plainly before anything is written.
Status checkTarget(const QString& path)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty())
        return Status::failure(QStringLiteral("没有给出要写入的文件名。"));
    if (info.isDir())
        return cannotWrite(path, QStringLiteral("这是一个文件夹。"));
    if (!info.absoluteDir().exists())
        return cannotWrite(
            path, QStringLiteral("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(info.absolutePath())));
    return Status::success();
}

} // namespace

Status readStatus(const ReportRenderer& renderer)
{
    if (renderer.rows() && !renderer.rows()->readFailure().isEmpty())
        return Status::failure(renderer.rows()->readFailure());
    return Status::success();
}

void paintPages(const ReportRenderer& renderer, QPainter& painter, int first, int last,
    const std::function<bool()>& newPage, const Progress& progress)
{
    first = std::max(0, first);
    last = std::min(renderer.pageCount() - 1, last);
    for (int page = first; page <= last; ++page) {
        if (page > first && !newPage())
            return;
        renderer.paintPage(painter, page);
        if (progress)
            progress(page - first + 1, last - first + 1);
    }
}

Status exportPdf(const ReportRenderer& renderer, const QString& path, const Progress& progress)
{
    if (Status target = checkTarget(path); !target)
        return target;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(path, SystemError::describeText(file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(1440); // one device unit is one twip
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(renderer.definition().name);
        writer.setCreator(QStringLiteral("事业单位人事管理系统"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return cannotWrite(path, QStringLiteral("无法开始写 PDF。"));
        }
        paintPages(
            renderer, painter, 0, renderer.pageCount() - 1, [&] { return writer.newPage(); }, progress);
        painter.end();
    }
    if (Status read = readStatus(renderer); !read) {
        file.cancelWriting();
        return read;
    }
    if (!file.commit())
        return cannotWrite(path, SystemError::describeText(file.errorString()));
    return Status::success();
}

Status exportXlsx(const ReportRenderer& renderer, const QString& path, const Progress& progress)
{
    if (Status target = checkTarget(path); !target)
        return target;
    const QFileInfo info(path);
    // Written beside the target under another name, then renamed over it in one step.
    QTemporaryFile temporary(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(info.fileName())));
    if (!temporary.open())
        return cannotWrite(path, SystemError::describeText(temporary.errorString()));
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());
    temporary.close();

    QList<const Control*> fields;
    for (const Control& c : renderer.definition().bands[Detail].controls)
        if (c.kind == ControlKind::Field)
            fields << &c;
    const RowSet* rows = renderer.rows();

    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go to disk as written: memory stays flat
    lxw_workbook* book = workbook_new_opt(temporaryName.constData(), &options);
    if (!book)
        return cannotWrite(path, QStringLiteral("无法建立表格文件。"));
    lxw_worksheet* sheet = workbook_add_worksheet(book, renderer.definition().name.toUtf8().constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");

    for (int i = 0; i < fields.size(); ++i) {
        worksheet_write_string(sheet, 0, lxw_col_t(i), fields[i]->heading.toUtf8().constData(), bold);
        const bool wide = fields[i]->box.width > 2000;
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), wide ? 24 : 12, nullptr);
    }
    const int count = rows ? rows->count() : 0;
    QVector<int> columns;
    for (const Control* f : fields)
        columns << (rows ? rows->columnIndex(f->column) : -1);
    for (int r = 0; r < count; ++r) {
        const lxw_row_t sheetRow = lxw_row_t(r + 1);
        for (int i = 0; i < fields.size(); ++i) {
            const int column = columns[i];
            if (column < 0)
                continue;
            const QVariant value = rows->value(r, column);
            if (value.isNull())
                continue;
            const ColumnType type = rows->columnType(column);
            const CellKind kind = fields[i]->cell;
            const bool asDateWanted = type == ColumnType::Date || kind == CellKind::Date;
            const QDate asDate = asDateWanted ? Values::parseDate(value.toString().trimmed()) : QDate();
            bool isNumber = false;
            const double number = value.toString().trimmed().toDouble(&isNumber);
            if (asDate.isValid()) {
                lxw_datetime when = { asDate.year(), asDate.month(), asDate.day(), 0, 0, 0 };
                worksheet_write_datetime(sheet, sheetRow, lxw_col_t(i), &when, date);
            } else if ((type == ColumnType::Number || kind == CellKind::Amount) && isNumber) {
                worksheet_write_number(sheet, sheetRow, lxw_col_t(i), number, nullptr);
            } else {
                worksheet_write_string(
                    sheet, sheetRow, lxw_col_t(i), rows->text(r, column).toUtf8().constData(), nullptr);
            }
        }
        if (progress)
            progress(r + 1, count);
    }
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(temporary.fileName());
        return cannotWrite(path, QString::fromUtf8(lxw_strerror(closed)));
    }
    if (Status read = readStatus(renderer); !read) {
        QFile::remove(temporary.fileName());
        return read;
    }
    QFile::setPermissions(temporary.fileName(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (std::rename(temporaryName.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        const QString why = SystemError::describeLast();
        QFile::remove(temporary.fileName());
        return cannotWrite(path, why);
    }
    temporary.setAutoRemove(false);
    return Status::success();
}

} // namespace Reports
