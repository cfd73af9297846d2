// The listings as .xlsx: every cell read back by openpyxl and by LibreOffice holds what the
// database holds (text that looks like a number stays text, no NaN, no shifted early dates), and
// the spreadsheet writer's refusals are told in Chinese with nothing left behind.
#include "DataEnvironment1.h"
#include "NumberText.h"
#include "PrintStaging.h"
#include "ReportExport.h"
#include "ReportFixture.h"
#include "ReportRenderer.h"
#include "SpreadsheetErrors.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <limits>

#include <sys/resource.h>
#include <xlsxwriter.h>

using namespace Reports;

namespace {

// What a reader gives for one cell: its kind (s text, n number, d date, e empty) and its text.
struct ReadCell {
    QChar kind;
    QString text;
};
using Sheet = QList<QList<ReadCell>>;

// A cell's text holds its control characters and a literal "_x0041_" in the standard's escaped
// form (_xHHHH_); LibreOffice and Excel decode it, openpyxl hands it over as written.
QString decodedEscapes(const QString& text)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype at = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at) + QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        at = m.capturedEnd();
    }
    return out + text.mid(at);
}

// Every workbook through openpyxl in one run of Python.
QHash<QString, Sheet> readWithOpenpyxl(const QStringList& files, QString* failure)
{
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"), QStringList { QStringLiteral(SCRIPT_DIR "/read_xlsx.py") } + files);
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        *failure = QStringLiteral("openpyxl (python3-openpyxl) did not run: ")
            + QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    const QJsonObject all = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    QHash<QString, Sheet> sheets;
    for (const QString& file : files) {
        const QJsonValue value = all.value(file);
        if (!value.isArray()) {
            *failure = file + QStringLiteral(": ") + value.toString();
            return {};
        }
        Sheet sheet;
        for (const QJsonValue& row : value.toArray()) {
            QList<ReadCell> cells;
            for (const QJsonValue& cell : row.toArray()) {
                const QJsonArray pair = cell.toArray();
                const QString text = pair.at(1).toString();
                cells.append(
                    { pair.at(0).toString().at(0), pair.at(0).toString() == "s" ? decodedEscapes(text) : text });
            }
            sheet.append(cells);
        }
        sheets.insert(file, sheet);
    }
    return sheets;
}

// One CSV file as LibreOffice writes it: quoted fields may hold commas, quotes and line breaks.
Sheet parseCsv(const QString& csv)
{
    Sheet sheet;
    QList<ReadCell> row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv.at(i);
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv.at(i + 1) == '"')
                field += csv.at(++i);
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.append({ field.isEmpty() ? 'e' : 'd', field });
            field.clear();
        } else if (c == '\n') {
            row.append({ field.isEmpty() ? 'e' : 'd', field });
            sheet.append(row);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append({ field.isEmpty() ? 'e' : 'd', field });
        sheet.append(row);
    }
    return sheet;
}

// Every workbook through one start of LibreOffice, as CSV of the cells' displayed text (kind 'd':
// displayed; LibreOffice's CSV does not say which cells are numbers).
QHash<QString, Sheet> readWithLibreOffice(const QStringList& files, const QString& folder, QString* failure)
{
    const QString out = folder + QStringLiteral("/libreoffice");
    QDir().mkpath(out);
    QProcess office;
    office.start(QStringLiteral("soffice"),
        QStringList { QStringLiteral("-env:UserInstallation=file://") + folder + QStringLiteral("/profile"),
            QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
            // comma, double quote, UTF-8, from line 1, no cell formats, ..., values as shown
            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false"),
            QStringLiteral("--outdir"), out }
            + files);
    if (!office.waitForFinished(180000) || office.exitCode() != 0) {
        *failure = QStringLiteral("LibreOffice (libreoffice-calc-nogui) did not run: ")
            + QString::fromUtf8(office.readAllStandardError());
        return {};
    }
    QHash<QString, Sheet> sheets;
    for (const QString& file : files) {
        QFile csv(out + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".csv"));
        if (!csv.open(QIODevice::ReadOnly)) {
            *failure = file + QStringLiteral(": LibreOffice wrote no CSV");
            return {};
        }
        sheets.insert(file, parseCsv(QString::fromUtf8(csv.readAll())));
    }
    return sheets;
}

ReadCell cellAt(const Sheet& sheet, int row, int column)
{
    if (row >= sheet.size() || column >= sheet.at(row).size())
        return { 'e', QString() };
    return sheet.at(row).at(column);
}

std::unique_ptr<ReportRenderer> rendererFor(int number)
{
    std::shared_ptr<RowSet> rows;
    if (!DataEnvironment1::instance().rowSetForShowing(dataReport(number).command, &rows))
        return nullptr;
    return std::make_unique<ReportRenderer>(dataReport(number), rows);
}

QList<const Control*> fieldsOf(const ReportDefinition& report)
{
    QList<const Control*> fields;
    for (const Control& c : report.bands[Detail].controls)
        if (c.kind == ControlKind::Field)
            fields << &c;
    return fields;
}

} // namespace

class TestSpreadsheetExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void cellsReadBackAsStored();
    void writerRefusalIsToldInChinese();
    void tooManyRowsForOneSheetAreRefused();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestSpreadsheetExport::init()
{
    DataEnvironment1::resetInstance();
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    ReportFixture::fill(*m_db);
    QVERIFY(PrintStaging::stage({}));
}

void TestSpreadsheetExport::cleanup()
{
    DataEnvironment1::resetInstance();
    m_db.reset();
}

void TestSpreadsheetExport::cellsReadBackAsStored()
{
    // One record per case, the case's value in its column. kind: what the cell must be
    // (n number, d date, t text); '?' where the engines differ (NaN: the file stores none).
    struct Case {
        const char* table;
        const char* column;
        QVariant stored;
        char kind;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        // a training cost is text; it is a number only where the number gives the same text back
        { "zgjl", "费用金额", "800", 'n' },
        { "zgjl", "费用金额", "1234.5", 'n' },
        { "zgjl", "费用金额", "-3.25", 'n' },
        { "zgjl", "费用金额", "0", 'n' },
        { "zgjl", "费用金额", "123456789012345", 'n' },
        { "zgjl", "费用金额", "0012", 't' },
        { "zgjl", "费用金额", "1e3", 't' },
        { "zgjl", "费用金额", "99999999999999999999", 't' },
        { "zgjl", "费用金额", "1234567890123456", 't' },
        { "zgjl", "费用金额", "NaN", 't' },
        { "zgjl", "费用金额", "Infinity", 't' },
        { "zgjl", "费用金额", "-0", 't' },
        { "zgjl", "费用金额", "+5", 't' },
        { "zgjl", "费用金额", "1.50", 't' },
        { "zgjl", "费用金额", " 800", 't' },
        { "zgjl", "费用金额", "1,500", 't' },
        { "zgjl", "费用金额", "约 800 元", 't' },
        // training dates are text too; a date only in the stored form and where every reader
        // counts the same day
        { "zgjl", "起始日期", "2026-03-01", 'd' },
        { "zgjl", "起始日期", "1900-03-01", 'd' },
        { "zgjl", "起始日期", "9999-12-31", 'd' },
        { "zgjl", "起始日期", "1900-02-28", 't' },
        { "zgjl", "起始日期", "1899-12-31", 't' },
        { "zgjl", "起始日期", "0001-01-01", 't' },
        { "zgjl", "起始日期", "2026/3/1", 't' },
        { "zgjl", "起始日期", "2026-02-30", 't' },
        // text as it is: blanks, breaks, markup, escapes, characters beyond the BMP
        { "zgjl", "培训地点", "  北京 ", 't' },
        { "zgjl", "培训地点", "第一行\n第二行", 't' },
        { "zgjl", "培训地点", "甲\t乙", 't' },
        { "zgjl", "培训地点", "<b>&amp;\"'", 't' },
        { "zgjl", "培训地点", "=1+1", 't' },
        { "zgjl", "培训地点", "_x0041_", 't' },
        { "zgjl", "培训地点", "a\x01z", 't' },
        { "zgjl", "培训地点", "𠀀𪚥", 't' },
        // amounts and dates of typed columns
        { "gz", "底薪", 0.1, 'n' },
        { "gz", "底薪", -2500.75, 'n' },
        { "gz", "底薪", 1e15, 'n' },
        { "gz", "底薪", inf, 't' },
        { "gz", "底薪", std::nan(""), '?' },
        { "mang", "出生日期", "1990-01-01", 'd' },
        { "mang", "出生日期", "1899-12-31", 't' },
        { "mang", "出生日期", "1900-02-28", 't' },
    };
    QVERIFY(m_db->exec("DELETE FROM zgjl"));
    QVERIFY(m_db->exec("DELETE FROM gz"));
    QVERIFY(m_db->exec("DELETE FROM mang"));
    int n = 0;
    for (const Case& c : cases) {
        const QString number = QStringLiteral("X%1").arg(++n, 3, 10, QLatin1Char('0'));
        if (QLatin1String(c.table) != QLatin1String("mang"))
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO mang (员工编号) VALUES (?)"), { number }));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO %1 (员工编号, %2) VALUES (?, ?)")
                               .arg(c.table, m_db->quoted(QString::fromUtf8(c.column))),
            { number, c.stored }));
    }
    QVERIFY(PrintStaging::stage({}));

    // The training, wage and full staged listings: every case is in one of them.
    const int listings[] = { 6, 5, 4 };
    QStringList files;
    QList<std::shared_ptr<ReportRenderer>> renderers;
    for (int listing : listings) {
        auto renderer = std::shared_ptr<ReportRenderer>(rendererFor(listing));
        QVERIFY(renderer);
        const QString file = m_db->folder() + QStringLiteral("/%1.xlsx").arg(listingName(listing));
        QVERIFY(exportXlsx(*renderer, file));
        files << file;
        renderers << renderer;
    }
    QString failure;
    const QHash<QString, Sheet> openpyxl = readWithOpenpyxl(files, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QHash<QString, Sheet> office = readWithLibreOffice(files, m_db->folder(), &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    int checked = 0;
    for (int l = 0; l < files.size(); ++l) {
        const ReportRenderer& renderer = *renderers.at(l);
        const RowSet& rows = *renderer.rows();
        const QList<const Control*> fields = fieldsOf(renderer.definition());
        for (int r = 0; r < rows.count(); ++r) {
            const QString number = rows.text(r, rows.columnIndex("员工编号"));
            const int caseIndex = number.mid(1).toInt() - 1;
            for (int f = 0; f < fields.size(); ++f) {
                const QString stored = rows.text(r, rows.columnIndex(fields[f]->column));
                const ReadCell py = cellAt(openpyxl.value(files[l]), r + 1, f);
                const ReadCell lo = cellAt(office.value(files[l]), r + 1, f);
                const QString where = QStringLiteral("%1 row %2 %3: stored “%4”, openpyxl %5 “%6”, LibreOffice “%7”")
                                          .arg(listingName(listings[l]))
                                          .arg(r + 1)
                                          .arg(fields[f]->column, stored, QString(py.kind), py.text, lo.text);
                if (stored.isEmpty()) {
                    QVERIFY2(py.kind == 'e' && lo.kind == 'e', qPrintable(where));
                    continue;
                }
                // Numbers come back as numbers that print as the listing prints them.
                if (py.kind == 'n') {
                    const double value = py.text.toDouble();
                    QVERIFY2(std::isfinite(value), qPrintable(where));
                    QVERIFY2(numberText(value) == stored, qPrintable(where));
                    QVERIFY2(numberText(leadingNumber(lo.text)) == stored, qPrintable(where));
                } else {
                    QVERIFY2(py.text == stored && lo.text == stored, qPrintable(where));
                }
                const bool isCaseColumn = caseIndex >= 0 && caseIndex < int(std::size(cases))
                    && fields[f]->column == QString::fromUtf8(cases[caseIndex].column);
                if (isCaseColumn && cases[caseIndex].kind != '?') {
                    const char want = cases[caseIndex].kind == 't' ? 's' : cases[caseIndex].kind;
                    QVERIFY2(py.kind == want, qPrintable(where));
                    ++checked;
                }
            }
        }
    }
    QCOMPARE(checked, int(std::size(cases)) - 1);
}

void TestSpreadsheetExport::writerRefusalIsToldInChinese()
{
    // A cell holds at most 32 767 characters; the writer refuses more, and nothing is lost silently.
    QVERIFY(m_db->exec("UPDATE query SET 备注 = ? WHERE 员工编号 = 'E002'", { QString(40000, QChar(0x5907)) }));
    auto renderer = rendererFor(4);
    QVERIFY(renderer);
    const QString file = m_db->folder() + "/long.xlsx";
    const Status written = exportXlsx(*renderer, file);
    QVERIFY(!written);
    QVERIFY2(written.description().contains(QStringLiteral("第 2 条记录的“备注”")), qPrintable(written.description()));
    QVERIFY2(written.description().contains(QStringLiteral("32 767 个字符")), qPrintable(written.description()));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(QDir(m_db->folder()).entryList({ "*.part" }, QDir::Files | QDir::Hidden).size(), 0);

    // A file that cannot grow (the disk full, a quota, here a size limit on this process) while
    // the writer keeps the rows in its temporary file: refused in words, not a sheet cut short.
    QString varied;
    for (int i = 0; i < 30000; ++i)
        varied += QChar(char16_t(0x4E00 + i * 7919 % 20000)); // compresses little
    QVERIFY(m_db->exec("UPDATE query SET 备注 = ? WHERE 员工编号 = 'E002'", { varied }));
    DataEnvironment1::instance().closeRowSet(Command::Command2);
    auto again = rendererFor(4);
    QVERIFY(again);
    rlimit before {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 20000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status full = exportXlsx(*again, file);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    QVERIFY(!full);
    QVERIFY2(full.description().contains(QStringLiteral("文件太大")), qPrintable(full.description()));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(QDir(m_db->folder()).entryList({ "*.part" }, QDir::Files | QDir::Hidden).size(), 0);

    // The same when the zip layer fails writing the workbook itself.
    const QString zip = spreadsheetErrorText(LXW_ERROR_ZIP_FILE_OPERATION, ENOSPC);
    QVERIFY2(zip.startsWith(QStringLiteral("写入压缩文件时出错：磁盘已满"))
            && zip.contains(QStringLiteral("（Zip generic error ZIP_ERRNO")),
        qPrintable(zip));
}

void TestSpreadsheetExport::tooManyRowsForOneSheetAreRefused()
{
    // A sheet has 1 048 576 rows, the headings' among them: one record more would be cut off.
    QVERIFY(m_db->exec("INSERT INTO mang (员工编号) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < 1048573) SELECT 'R' || i FROM n"));
    auto renderer = rendererFor(1);
    QVERIFY(renderer);
    QCOMPARE(renderer->rows()->count(), 1048576);
    const QString file = m_db->folder() + "/all.xlsx";
    const Status written = exportXlsx(*renderer, file);
    QVERIFY(!written);
    QVERIFY2(written.description().contains(QStringLiteral("1048576 条记录")), qPrintable(written.description()));
    QVERIFY(!QFile::exists(file));
}

QTEST_MAIN(TestSpreadsheetExport)
#include "tst_spreadsheetexport.moc"
