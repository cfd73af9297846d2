#include "ReportExport.h"

#include "FileTarget.h"
#include "RareCharacters.h"
#include "SongFamily.h"
#include "SpreadsheetCell.h"
#include "SpreadsheetErrors.h"
#include "SpreadsheetWriter.h"
#include "SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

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
    if (const QString kind = FileTarget::nonRegularKind(path); !kind.isEmpty())
        return cannotWrite(path, QStringLiteral("这不是普通文件，而是%1，导出不会写到那里。").arg(kind));
    // A folder whose name is not UTF-8 reaches the program with U+FFFD in its place, and so seems missing.
    if (!info.absoluteDir().exists() && info.absolutePath().contains(QChar::ReplacementCharacter))
        return cannotWrite(path,
            QStringLiteral(
                "找不到文件夹“%1”：它的名字里有不是 UTF-8 编码的字符（显示为 �），本程序不能使用这样的文件夹。"
                "请把文件夹改为 UTF-8 的名字，或选别的文件夹。")
                .arg(QDir::toNativeSeparators(info.absolutePath())));
    if (!info.absoluteDir().exists())
        return cannotWrite(
            path, QStringLiteral("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(info.absolutePath())));
    return Status::success();
}

// A listing holds ID numbers and home addresses: a new one is its owner's only, as the database
// is; one written over an earlier export keeps that file's permissions, as it may be shared.
QFileDevice::Permissions exportPermissions(const QString& path)
{
    if (QFileInfo(path).isFile())
        return QFile::permissions(path);
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

// A file written beside its target under another name and renamed over it in one step once
// complete, so that the target is never seen half written; removed when not committed.
class StagedFile {
public:
    explicit StagedFile(const QString& target)
        : m_target(target)
        , m_file(QFileInfo(target).absoluteDir().filePath(
              QStringLiteral(".%1.XXXXXX.part").arg(QFileInfo(target).fileName())))
    {
    }

    Status open()
    {
        if (!m_file.open())
            return cannotWrite(m_target, SystemError::describeText(m_file.errorString()));
        return Status::success();
    }
    QTemporaryFile& file() { return m_file; }

    Status commit()
    {
        if (m_file.isOpen()) {
            if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
                return cannotWrite(m_target, SystemError::describeLast());
            m_file.close();
        }
        QFile::setPermissions(m_file.fileName(), exportPermissions(m_target));
        const QByteArray target = QFile::encodeName(QFileInfo(m_target).absoluteFilePath());
        if (std::rename(QFile::encodeName(m_file.fileName()).constData(), target.constData()) != 0)
            return cannotWrite(m_target, SystemError::describeLast());
        m_file.setAutoRemove(false);
        return Status::success();
    }

private:
    QString m_target;
    QTemporaryFile m_file;
};

// Rows of one sheet, the headings' row included.
constexpr int kSpreadsheetRows = 1048576;

// A cell's text as UTF-8. Readers take "_x0041_" for the character it names, so a text that
// holds such a sequence itself gets its underscore escaped the same way.
QByteArray sheetText(const QString& text)
{
    static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    if (!text.contains(QLatin1String("_x")))
        return text.toUtf8();
    QString escaped = text;
    escaped.replace(escapeLike, QStringLiteral("_x005F_\\1"));
    return escaped.toUtf8();
}

} // namespace

Status readStatus(const ReportRenderer& renderer)
{
    if (renderer.rows() && !renderer.rows()->readFailure().isEmpty())
        return Status::failure(renderer.rows()->readFailure());
    return Status::success();
}

void paintPages(const ReportRenderer& renderer, QPainter& painter, int first, int last,
    const std::function<bool()>& newPage, const Progress& progress, RareCharacters* rare)
{
    first = std::max(0, first);
    last = std::min(renderer.pageCount() - 1, last);
    for (int page = first; page <= last; ++page) {
        if (page > first && !newPage())
            return;
        renderer.paintPage(painter, page, rare);
        if (progress)
            progress(page - first + 1, last - first + 1);
    }
}

Status exportPdf(const ReportRenderer& renderer, const QString& path, const Progress& progress)
{
    if (Status target = checkTarget(path); !target)
        return target;
    StagedFile staged(path);
    if (Status opened = staged.open(); !opened)
        return opened;
    RareCharacters rare;
    {
        QPdfWriter writer(&staged.file());
        writer.setResolution(1440); // one device unit is one twip
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(renderer.definition().name);
        writer.setCreator(QStringLiteral("事业单位人事管理系统"));
        QPainter painter;
        if (!painter.begin(&writer))
            return cannotWrite(path, QStringLiteral("无法开始写 PDF。"));
        paintPages(
            renderer, painter, 0, renderer.pageCount() - 1, [&] { return writer.newPage(); }, progress, &rare);
        painter.end();
    }
    if (Status read = readStatus(renderer); !read)
        return read;
    if (!rare.isEmpty() && !rare.addToPdf(staged.file()))
        return cannotWrite(path, SystemError::describeText(staged.file().errorString()));
    return staged.commit();
}

Status exportXlsx(const ReportRenderer& renderer, const QString& path, const Progress& progress)
{
    if (Status target = checkTarget(path); !target)
        return target;
    StagedFile staged(path);
    if (Status opened = staged.open(); !opened)
        return opened;
    const QByteArray temporaryName = QFile::encodeName(staged.file().fileName());
    staged.file().close(); // the writer opens it by name

    QList<const Control*> fields;
    for (const Control& c : renderer.definition().bands[Detail].controls)
        if (c.kind == ControlKind::Field)
            fields << &c;
    const RowSet* rows = renderer.rows();

    const int count = rows ? rows->count() : 0;
    if (count >= kSpreadsheetRows)
        return Status::failure(
            QStringLiteral("报表有 %1 条记录，一张表格最多只能容纳 %2 条（另有一行标题）。请先用查询选出一部分再导出。")
                .arg(count)
                .arg(kSpreadsheetRows - 1));

    QString notLoaded;
    const SpreadsheetWriter::Functions* xl = SpreadsheetWriter::functions(&notLoaded);
    if (!xl)
        return cannotWrite(path, SpreadsheetWriter::notLoaded(notLoaded));
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go to disk as written: memory stays flat
    lxw_workbook* book = xl->workbook_new_opt(temporaryName.constData(), &options);
    if (!book)
        return cannotWrite(path, QStringLiteral("无法建立表格文件。"));
    lxw_worksheet* sheet = xl->workbook_add_worksheet(book, renderer.definition().name.toUtf8().constData());
    lxw_format* bold = xl->workbook_add_format(book);
    xl->format_set_bold(bold);
    lxw_format* date = xl->workbook_add_format(book);
    xl->format_set_num_format(date, "yyyy-mm-dd");

    // The first refusal of the writer ends the export; the cell it was writing is named.
    lxw_error refused = LXW_NO_ERROR;
    QString refusedAt;
    auto check = [&](lxw_error error, int row, int field) {
        if (error != LXW_NO_ERROR && refused == LXW_NO_ERROR) {
            refused = error;
            refusedAt = row == 0 ? QStringLiteral("标题行")
                                 : QStringLiteral("第 %1 条记录的“%2”").arg(row).arg(fields[field]->heading);
        }
    };
    for (int i = 0; i < fields.size(); ++i) {
        check(
            xl->worksheet_write_string(sheet, 0, lxw_col_t(i), sheetText(fields[i]->heading).constData(), bold), 0, i);
        const bool wide = fields[i]->box.width > 2000;
        xl->worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), wide ? 24 : 12, nullptr);
    }
    QVector<int> columns;
    for (const Control* f : fields)
        columns << (rows ? rows->columnIndex(f->column) : -1);
    for (int r = 0; r < count && refused == LXW_NO_ERROR; ++r) {
        const lxw_row_t sheetRow = lxw_row_t(r + 1);
        for (int i = 0; i < fields.size(); ++i) {
            const int column = columns[i];
            if (column < 0)
                continue;
            const SpreadsheetCell cell
                = spreadsheetCell(rows->columnType(column), fields[i]->cell, rows->value(r, column));
            switch (cell.kind) {
            case SpreadsheetCell::Empty:
                break;
            case SpreadsheetCell::Number:
                check(xl->worksheet_write_number(sheet, sheetRow, lxw_col_t(i), cell.number, nullptr), r + 1, i);
                break;
            case SpreadsheetCell::Date: {
                lxw_datetime when = { cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0 };
                check(xl->worksheet_write_datetime(sheet, sheetRow, lxw_col_t(i), &when, date), r + 1, i);
                break;
            }
            case SpreadsheetCell::Text:
                check(xl->worksheet_write_string(
                          sheet, sheetRow, lxw_col_t(i), sheetText(cell.text).constData(), nullptr),
                    r + 1, i);
                break;
            }
        }
        if (progress)
            progress(r + 1, count);
    }
    // The writer keeps the rows in a temporary file whose writes it never checks: a full disk
    // there would end the sheet early and still report success.
    int rowsFileError = 0;
    if (FILE* rowsFile = sheet->optimize_tmpfile) {
        errno = 0;
        if (std::fflush(rowsFile) != 0 || std::ferror(rowsFile))
            rowsFileError = errno != 0 ? errno : EIO;
    }
    errno = 0;
    const lxw_error closed = xl->workbook_close(book);
    const int closeErrno = errno;
    if (refused != LXW_NO_ERROR)
        return cannotWrite(path, QStringLiteral("%1：%2").arg(refusedAt, spreadsheetErrorText(refused, 0)));
    if (rowsFileError != 0)
        return cannotWrite(path, temporaryFileErrorText(rowsFileError));
    if (closed != LXW_NO_ERROR)
        return cannotWrite(path, spreadsheetErrorText(closed, closeErrno));
    if (Status read = readStatus(renderer); !read)
        return read;
    return staged.commit();
}

Status exportTablePdf(
    const QString& title, const QStringList& headings, const QList<QStringList>& rows, const QString& path)
{
    if (Status target = checkTarget(path); !target)
        return target;
    StagedFile staged(path);
    if (Status opened = staged.open(); !opened)
        return opened;
    SongFamily::install();
    RareCharacters rare;
    {
        QPdfWriter writer(&staged.file());
        writer.setResolution(1440);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("事业单位人事管理系统"));
        QPainter painter;
        if (!painter.begin(&writer))
            return cannotWrite(path, QStringLiteral("无法开始写 PDF。"));
        const QRect page(1134, 1134, writer.width() - 2 * 1134, writer.height() - 2 * 1134);
        QFont font(QStringLiteral("宋体"));
        font.setPointSize(9);
        QFont bold = font;
        bold.setBold(true);
        // The last column (the description) takes what the others leave.
        QList<int> widths;
        const int narrow = page.width() / 8;
        for (int i = 0; i < headings.size(); ++i)
            widths << (i + 1 < headings.size() ? narrow : page.width() - narrow * (int(headings.size()) - 1));
        const int gap = 90;
        int y = page.top();
        auto rowHeight = [&](const QStringList& fields, const QFont& f) {
            painter.setFont(f);
            int height = 0;
            for (int i = 0; i < fields.size() && i < widths.size(); ++i)
                height = std::max(height,
                    painter.boundingRect(QRect(0, 0, widths[i] - gap, 100000), Qt::TextWordWrap, fields[i]).height());
            return height + gap;
        };
        auto paintRow = [&](const QStringList& fields, const QFont& f, int height) {
            painter.setFont(f);
            int x = page.left();
            for (int i = 0; i < fields.size() && i < widths.size(); ++i) {
                painter.drawText(QRect(x, y, widths[i] - gap, height), Qt::TextWordWrap, fields[i]);
                rare.note(fields[i], f);
                x += widths[i];
            }
            y += height;
        };
        auto heading = [&] {
            QFont big = bold;
            big.setPointSize(12);
            paintRow({ title }, big, rowHeight({ title }, big));
            paintRow(headings, bold, rowHeight(headings, bold));
            painter.drawLine(page.left(), y - gap / 2, page.right(), y - gap / 2);
        };
        heading();
        for (const QStringList& row : rows) {
            const int height = std::min(rowHeight(row, font), page.height() / 2);
            if (y + height > page.bottom()) {
                if (!writer.newPage())
                    return cannotWrite(path, QStringLiteral("无法开始新的一页。"));
                y = page.top();
                heading();
            }
            paintRow(row, font, height);
        }
        painter.end();
    }
    if (!rare.isEmpty() && !rare.addToPdf(staged.file()))
        return cannotWrite(path, SystemError::describeText(staged.file().errorString()));
    return staged.commit();
}

Status exportTableXlsx(
    const QString& title, const QStringList& headings, const QList<QStringList>& rows, const QString& path)
{
    if (Status target = checkTarget(path); !target)
        return target;
    if (rows.size() >= kSpreadsheetRows)
        return Status::failure(QStringLiteral("有 %1 行，一张表格最多只能容纳 %2 行（另有一行标题）。")
                                   .arg(rows.size())
                                   .arg(kSpreadsheetRows - 1));
    StagedFile staged(path);
    if (Status opened = staged.open(); !opened)
        return opened;
    const QByteArray temporaryName = QFile::encodeName(staged.file().fileName());
    staged.file().close(); // the writer opens it by name
    QString notLoaded;
    const SpreadsheetWriter::Functions* xl = SpreadsheetWriter::functions(&notLoaded);
    if (!xl)
        return cannotWrite(path, SpreadsheetWriter::notLoaded(notLoaded));
    lxw_workbook* book = xl->workbook_new(temporaryName.constData());
    if (!book)
        return cannotWrite(path, QStringLiteral("无法建立表格文件。"));
    lxw_worksheet* sheet = xl->workbook_add_worksheet(book, title.left(31).toUtf8().constData());
    lxw_format* bold = xl->workbook_add_format(book);
    xl->format_set_bold(bold);
    lxw_error refused = LXW_NO_ERROR;
    for (int i = 0; i < headings.size() && refused == LXW_NO_ERROR; ++i) {
        refused = xl->worksheet_write_string(sheet, 0, lxw_col_t(i), sheetText(headings[i]).constData(), bold);
        xl->worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), i + 1 < headings.size() ? 14 : 60, nullptr);
    }
    for (int r = 0; r < rows.size() && refused == LXW_NO_ERROR; ++r)
        for (int i = 0; i < rows[r].size() && refused == LXW_NO_ERROR; ++i)
            if (!rows[r][i].isEmpty())
                refused = xl->worksheet_write_string(
                    sheet, lxw_row_t(r + 1), lxw_col_t(i), sheetText(rows[r][i]).constData(), nullptr);
    errno = 0;
    const lxw_error closed = xl->workbook_close(book);
    const int closeErrno = errno;
    if (refused != LXW_NO_ERROR)
        return cannotWrite(path, spreadsheetErrorText(refused, 0));
    if (closed != LXW_NO_ERROR)
        return cannotWrite(path, spreadsheetErrorText(closed, closeErrno));
    return staged.commit();
}

} // namespace Reports
