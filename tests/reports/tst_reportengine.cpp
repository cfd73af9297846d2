// The report engine without windows: the six listings' text and boxes against golden files,
// pagination and the page codes, long and odd text, the row sets, export and its failures,
// and the staging of a selection.
#include "DataEnvironment1.h"
#include "Pagination.h"
#include "PrintStaging.h"
#include "ReportExport.h"
#include "ReportFixture.h"
#include "ReportRenderer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace Reports;

namespace {

const QDate kToday(2026, 12, 22);

std::unique_ptr<ReportRenderer> rendererFor(int number, QDate today = kToday)
{
    std::shared_ptr<RowSet> rows;
    const Status read = DataEnvironment1::instance().rowSetForShowing(dataReport(number).command, &rows);
    if (!read) {
        qWarning() << read.description();
        return nullptr;
    }
    return std::make_unique<ReportRenderer>(dataReport(number), rows, today);
}

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

QString unzipped(const QString& file, const QString& member)
{
    QProcess unzip;
    unzip.start("unzip", { "-p", file, member });
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void definitionsHoldTheLayout();
    void listingTextMatchesGolden_data();
    void listingTextMatchesGolden();
    void fieldsPrintInTheirBoxes_data();
    void fieldsPrintInTheirBoxes();
    void textsStartInTheirBoxesAndNeverOverlap_data();
    void textsStartInTheirBoxesAndNeverOverlap();
    void pagination_data();
    void pagination();
    void reportFooterMovesToANewPageWhenItDoesNotFit();
    void pageCodesOnAThreePageReport();
    void printDateIsChineseUnderAnyLocale_data();
    void printDateIsChineseUnderAnyLocale();
    void longTextStaysInItsBox();
    void oddCharactersKeepTheLayout();
    void rareCharactersReadBackFromThePdf_data();
    void rareCharactersReadBackFromThePdf();
    void rowSetIsASnapshotReadInPages();
    void rowsChangedBeforeTheyAreReadKeepTheSnapshot();
    void missingDatabaseIsNamed();
    void spreadsheetHoldsHeadingsDatesAndNumbers();
    void unwritableTargetLeavesNoFile_data();
    void unwritableTargetLeavesNoFile();
    void stagingCopiesTheSelection_data();
    void stagingCopiesTheSelection();
    void stagingTwiceKeepsOnlyTheSecond();
    void failedStagingSaysWhyAndLeavesQueryEmpty();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestReportEngine::init()
{
    DataEnvironment1::resetInstance();
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    ReportFixture::fill(*m_db);
    QVERIFY(PrintStaging::stage({}));
}

void TestReportEngine::cleanup()
{
    DataEnvironment1::resetInstance();
    m_db.reset();
}

void TestReportEngine::definitionsHoldTheLayout()
{
    const int widths[] = { 8790, 7937, 7395, 8010, 8507, 7800 };
    for (int n = 1; n <= 6; ++n) {
        const ReportDefinition& r = dataReport(n);
        QCOMPARE(r.name, QStringLiteral("DataReport%1").arg(n));
        QCOMPARE(r.previewCaption, r.name);
        QCOMPARE(r.width, widths[n - 1]);
        QCOMPARE(r.marginLeft + r.marginTop + r.marginRight + r.marginBottom, 4 * 1440);
        QCOMPARE(r.font.family, QStringLiteral("宋体"));
        QCOMPARE(r.font.pointSize, 9);
        for (const Control& c : r.bands[Detail].controls)
            if (c.kind == ControlKind::Label)
                QVERIFY2(c.text.endsWith(':'), qPrintable(c.text));
    }
    QCOMPARE(dataReport(5).bands[PageFooter].controls.size(), 0);
    QCOMPARE(dataReport(6).bands[PageFooter].controls.first().box.top, 45);
    QCOMPARE(dataReport(6).extraSetting, 7);
    QCOMPARE(listingNumber("staged-full"), 4);
    QCOMPARE(listingNumber("nonsense"), 0);
}

void TestReportEngine::listingTextMatchesGolden_data()
{
    QTest::addColumn<int>("number");
    for (int n = 1; n <= 6; ++n)
        QTest::addRow("DataReport%d", n) << n;
}

void TestReportEngine::listingTextMatchesGolden()
{
    QFETCH(int, number);
    auto renderer = rendererFor(number);
    QVERIFY(renderer);
    const QString pdf = m_db->folder() + "/out.pdf";
    QVERIFY(exportPdf(*renderer, pdf));
    const QString text = ReportFixture::pdfText(pdf);
    const QString golden = QStringLiteral(GOLDEN_DIR "/DataReport%1.txt").arg(number);
    if (qEnvironmentVariableIsSet("UPDATE_GOLDEN")) {
        QFile out(golden);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    QFile expected(golden);
    QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(golden));
    QCOMPARE(text, QString::fromUtf8(expected.readAll()));
}

void TestReportEngine::fieldsPrintInTheirBoxes_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("left"); // twips from the paper's left edge
    QTest::addColumn<int>("top"); // twips from the paper's top edge
    // margin 1440 + band top + box
    QTest::newRow("1 employee number") << 1 << "E001" << 1440 + 1701 << 1440 + 615;
    QTest::newRow("1 date of joining") << 1 << "2015-07-01" << 1440 + 4535 << 1440 + 615 + 1134;
    QTest::newRow("1 title centred") << 1 << "员工信息简表" << 1440 + 2835 + (2267 - 6 * 240) / 2 << 1440;
    QTest::newRow("3 shifted 566") << 3 << "2015-07-01" << 1440 + 4535 - 566 << 1440 + 555 + 420 + 1134;
    QTest::newRow("3 shifted 567") << 3 << "E001" << 1440 + 1701 - 567 << 1440 + 555 + 420;
    QTest::newRow("2 e-mail") << 2 << "zhangsan@example.com" << 1440 + 4535 << 1440 + 360 + 465 + 3402;
    QTest::newRow("4 remarks") << 4 << "曾任团支部书记。" << 1440 + 567 << 1440 + 4535;
    QTest::newRow("5 base pay") << 5 << "3000" << 1440 + 1134 << 1440 + 705 + 15 + 1134;
    QTest::newRow("6 name") << 6 << "张三" << 1440 + 1050 << 1440 + 630 + 585;
    QTest::newRow("6 footer at 45") << 6 << "打印日期:" << 1440 + 5100 << 16838 - 1440 - 405 + 45;
}

void TestReportEngine::fieldsPrintInTheirBoxes()
{
    QFETCH(int, number);
    QFETCH(QString, word);
    QFETCH(int, left);
    QFETCH(int, top);
    auto renderer = rendererFor(number);
    QVERIFY(renderer);
    const QString pdf = m_db->folder() + "/boxes.pdf";
    QVERIFY(exportPdf(*renderer, pdf));
    const QList<ReportFixture::Word> words = ReportFixture::pdfWords(pdf);
    auto it = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == word; });
    QVERIFY2(it != words.end(), qPrintable(word));
    // A point is 20 twips; the glyphs' boxes start within a little of the control's box.
    QVERIFY2(std::abs(it->xMin * 20 - left) <= 40, qPrintable(QString::number(it->xMin * 20)));
    QVERIFY2(it->yMin * 20 >= top - 40 && it->yMax * 20 <= top + 300, qPrintable(QString::number(it->yMin * 20)));
}

void TestReportEngine::textsStartInTheirBoxesAndNeverOverlap_data()
{
    QTest::addColumn<int>("number");
    for (int n = 1; n <= 6; ++n)
        QTest::addRow("DataReport%d", n) << n;
}

// Labels wider than the room before the next box on their line ("加班费:", "E-mail:" in the staged
// full listing, every label of the training listing) are drawn condensed.
void TestReportEngine::textsStartInTheirBoxesAndNeverOverlap()
{
    QFETCH(int, number);
    auto renderer = rendererFor(number);
    QVERIFY(renderer);
    const QString pdf = m_db->folder() + "/boxes.pdf";
    QVERIFY(exportPdf(*renderer, pdf));
    const QList<ReportFixture::Word> words = ReportFixture::pdfWords(pdf);
    QVERIFY(!words.isEmpty());

    // Every text of the first page begins at its control's box (a point is 20 twips).
    int checked = 0;
    const ReportDefinition& report = renderer->definition();
    for (const PlacedBand& placed : renderer->pagination().bandsOn(0)) {
        for (const Control& c : report.bands[placed.band].controls) {
            const QString text = c.kind == ControlKind::Label     ? renderer->labelText(c.text, 0)
                : c.kind == ControlKind::Field && placed.row >= 0 ? renderer->fieldText(c, placed.row)
                                                                  : QString();
            const QString first = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).value(0);
            if (first.isEmpty() || c.align != Align::Left)
                continue;
            const int left = report.marginLeft + c.box.left;
            const int top = placed.top + c.box.top;
            const bool found = std::any_of(words.begin(), words.end(), [&](const ReportFixture::Word& w) {
                return w.text == first && std::abs(w.xMin * 20 - left) <= 40 && w.yMin * 20 >= top - 40
                    && w.yMin * 20 <= top + 120;
            });
            QVERIFY2(found, qPrintable(QStringLiteral("“%1” at %2, %3").arg(first).arg(left).arg(top)));
            ++checked;
        }
    }
    QVERIFY(checked > 10);

    // Side by side on a line, two texts are at least nearly a blank (90 twips) apart.
    for (const auto& a : words) {
        for (const auto& b : words) {
            const bool sameLine = a.yMin < b.yMax - 1 && b.yMin < a.yMax - 1;
            if (&a == &b || !sameLine || a.xMin > b.xMin)
                continue;
            QVERIFY2((b.xMin - a.xMax) * 20 >= 80,
                qPrintable(QStringLiteral("“%1” ends at %2, “%3” begins at %4")
                               .arg(a.text)
                               .arg(a.xMax * 20)
                               .arg(b.text)
                               .arg(b.xMin * 20)));
        }
    }
}

void TestReportEngine::pagination_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rowsOnFirst");
    QTest::newRow("no rows: one page") << 1 << 0 << 1 << 0;
    QTest::newRow("simple: five fit the first page") << 1 << 5 << 1 << 5;
    QTest::newRow("simple: the sixth opens page two") << 1 << 6 << 2 << 5;
    QTest::newRow("simple: eleven on three") << 1 << 11 << 3 << 5;
    QTest::newRow("full: one block a page") << 2 << 5000 << 5000 << 1;
    QTest::newRow("staged full, no rows") << 4 << 0 << 1 << 0;
    QTest::newRow("wages") << 5 << 6 << 2 << 5;
    QTest::newRow("training") << 6 << 5 << 1 << 5;
    // The empty report footer does not open a page after a full last page.
    QTest::newRow("training: eleven fill two pages") << 6 << 11 << 2 << 5;
    QTest::newRow("training: twelve open page three") << 6 << 12 << 3 << 5;
}

void TestReportEngine::pagination()
{
    QFETCH(int, number);
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(int, rowsOnFirst);
    const Pagination p(dataReport(number), rows);
    QCOMPARE(p.pageCount(), pages);
    QCOMPARE(p.rowsOn(0), rowsOnFirst);
    int seen = 0;
    for (int page = 0; page < p.pageCount(); ++page) {
        const QList<PlacedBand> bands = p.bandsOn(page);
        int lastBottom = 0;
        for (const PlacedBand& b : bands) {
            const int height = dataReport(number).bands[b.band].height;
            QVERIFY(height > 0); // a band of height 0 takes no room
            QVERIFY(b.top >= lastBottom); // bands never overlap
            lastBottom = b.top + height;
            QVERIFY(lastBottom <= 16838 - 1440);
            if (b.band == Detail)
                QCOMPARE(b.row, seen++);
            if (b.band == ReportHeader)
                QCOMPARE(page, 0);
        }
        const bool hasFooter
            = std::any_of(bands.begin(), bands.end(), [](const PlacedBand& b) { return b.band == ReportFooter; });
        QCOMPARE(hasFooter, !dataReport(number).bands[ReportFooter].controls.isEmpty() && page == p.pageCount() - 1);
        if (page > 0) // no page without a row
            QVERIFY(std::any_of(bands.begin(), bands.end(), [](const PlacedBand& b) { return b.band == Detail; }));
    }
    QCOMPARE(seen, rows);
}

void TestReportEngine::reportFooterMovesToANewPageWhenItDoesNotFit()
{
    ReportDefinition tall = dataReport(1);
    tall.bands[ReportFooter].height = 2000;
    tall.bands[ReportFooter].controls << tall.bands[PageFooter].controls.first();
    const Pagination p(tall, 5);
    QCOMPARE(p.pageCount(), 2);
    QCOMPARE(p.rowsOn(1), 0);
    const QList<PlacedBand> last = p.bandsOn(1);
    QCOMPARE(last.size(), 2);
    QCOMPARE(last.at(0).band, ReportFooter);
    QCOMPARE(last.at(0).top, 1440);
    QCOMPARE(last.at(1).band, PageFooter);
}

void TestReportEngine::pageCodesOnAThreePageReport()
{
    ReportFixture::addEmployees(*m_db, 8); // 11 rows, five to a page
    auto renderer = rendererFor(1);
    QVERIFY(renderer);
    QCOMPARE(renderer->pageCount(), 3);
    const QString pdf = m_db->folder() + "/three.pdf";
    QVERIFY(exportPdf(*renderer, pdf));
    QCOMPARE(ReportFixture::pdfPages(pdf), 3);
    const QString date = QStringLiteral("2026/12/22");
    for (int page = 1; page <= 3; ++page) {
        const QString text = ReportFixture::pdfText(pdf, page);
        QVERIFY2(text.contains(QStringLiteral("合计3页,")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("第%1页").arg(page)));
        QVERIFY(text.contains(QStringLiteral("打印日期:")));
        QVERIFY(text.contains(date));
        QCOMPARE(text.contains(QStringLiteral("员工信息简表")), page == 1);
    }
    QCOMPARE(renderer->labelText("%P/%p/%d/%x/100%", 1), QStringLiteral("3/2/%1/%x/100%").arg(date));
    // The wage listing has no page codes at all.
    auto wages = rendererFor(5);
    const QString wagePdf = m_db->folder() + "/wages.pdf";
    QVERIFY(exportPdf(*wages, wagePdf));
    const QString wageText = ReportFixture::pdfText(wagePdf);
    QVERIFY(!wageText.contains(QStringLiteral("页")));
    QVERIFY(!wageText.contains(date));
}

void TestReportEngine::printDateIsChineseUnderAnyLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("printed");
    QTest::newRow("C") << "C" << QDate(2026, 12, 25) << "2026/12/25";
    QTest::newRow("C, one-digit month and day") << "C" << QDate(2026, 1, 5) << "2026/1/5";
    QTest::newRow("en_GB") << "en_GB" << QDate(2026, 12, 25) << "2026/12/25";
    QTest::newRow("de_DE") << "de_DE" << QDate(2026, 12, 25) << "2026/12/25";
    QTest::newRow("zh_CN") << "zh_CN" << QDate(2026, 12, 25) << "2026/12/25";
}

void TestReportEngine::printDateIsChineseUnderAnyLocale()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QString, printed);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    auto renderer = rendererFor(6, date);
    QLocale::setDefault(before);
    QVERIFY(renderer);
    QCOMPARE(renderer->labelText("%d", 0), printed);
}

void TestReportEngine::longTextStaysInItsBox()
{
    m_db->exec("UPDATE mang SET 姓名 = ?, 备注 = ? WHERE 员工编号 = 'E001'",
        { QString(40, QChar(0x5F20)), QString(2000, QChar(0x5907)) });
    auto renderer = rendererFor(1);
    QVERIFY(renderer);
    // The page at a tenth of a twip per pixel: the gap between the name's box and the label
    // "性别:" beside it stays white.
    QImage page(1191, 1684, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.scale(0.1, 0.1);
        renderer->paintPage(painter, 0);
    }
    const int bandTop = 1440 + 615;
    auto columnIsWhite = [&](int fromTwips, int toTwips, int topTwips, int bottomTwips) {
        for (int x = fromTwips / 10 + 1; x < toTwips / 10; ++x)
            for (int y = topTwips / 10; y < bottomTwips / 10; ++y)
                if (page.pixelColor(x, y) != QColor(Qt::white))
                    return false;
        return true;
    };
    QVERIFY(columnIsWhite(1440 + 4535 + 1140 + 10, 1440 + 6236 - 10, bandTop, bandTop + 240));
    // Something was drawn inside the box itself.
    QVERIFY(!columnIsWhite(1440 + 4535, 1440 + 4535 + 1140, bandTop, bandTop + 240));

    // The full listing's remarks wrap inside their box and end at its bottom.
    auto full = rendererFor(2);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.scale(0.1, 0.1);
        full->paintPage(painter, 0);
    }
    const int remarksTop = 1440 + 360 + 465 + 4535;
    QVERIFY(!columnIsWhite(1440, 1440 + 7365, remarksTop + 1200, remarksTop + 1600)); // several lines
    QVERIFY(columnIsWhite(1440, 1440 + 7365, remarksTop + 1701 + 20, 1440 + 360 + 465 + 6236 - 20));
}

void TestReportEngine::oddCharactersKeepTheLayout()
{
    // A right-to-left override, a character GBK lacks and a line break in a one-line field.
    m_db->exec("UPDATE mang SET 姓名 = ?, 所学专业 = ? WHERE 员工编号 = 'E001'",
        { QStringLiteral("\u202E张三"), QStringLiteral("化学\n😀物理") });
    auto renderer = rendererFor(1);
    const QString pdf = m_db->folder() + "/odd.pdf";
    QVERIFY(exportPdf(*renderer, pdf));
    const QString text = ReportFixture::pdfText(pdf);
    QVERIFY(!text.contains(QChar(0x202E)));
    QVERIFY(text.contains(QStringLiteral("张三")));
    QVERIFY(text.contains(QStringLiteral("化学")));
    QVERIFY(text.contains(QStringLiteral("北京大学"))); // the neighbour still prints where it did
}

void TestReportEngine::rareCharactersReadBackFromThePdf_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("school");
    // Extension B (𠀀 U+20000, 𪚥 U+2A6A5), C to F; Extension A and unified ideographs UMing lacks.
    QTest::newRow("Extension B") << 1 << QStringLiteral("张𠀀") << QStringLiteral("𪚥𪚥大学");
    QTest::newRow("Extensions C to F") << 1 << QStringLiteral("𪜀𫝀") << QStringLiteral("𫠠𬺰学院");
    QTest::newRow("both halves of a name") << 2 << QStringLiteral("𠀀𪚥") << QStringLiteral("㐀䶵中学");
    QTest::newRow("beside plain text") << 3 << QStringLiteral("王𠀋明") << QStringLiteral("北京大学");
}

void TestReportEngine::rareCharactersReadBackFromThePdf()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(QString, school);
    QVERIFY(m_db->exec("UPDATE mang SET 姓名 = ?, 毕业学校 = ? WHERE 员工编号 = 'E001'", { name, school }));
    QVERIFY(m_db->exec("UPDATE mang SET 姓名 = ? WHERE 员工编号 = 'E002'", { name + QStringLiteral("二") }));
    QVERIFY(PrintStaging::stage({}));
    auto renderer = rendererFor(number);
    QVERIFY(renderer);
    const QString pdf = m_db->folder() + "/rare.pdf";
    QVERIFY(exportPdf(*renderer, pdf));
    const QString text = ReportFixture::pdfText(pdf);
    QVERIFY2(text.contains(name), qPrintable(text));
    QVERIFY2(text.contains(name + QStringLiteral("二")), qPrintable(text));
    QVERIFY2(text.contains(school), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("复旦大学"))); // the rest as before
    // Drawn, not empty boxes: the fallback font is embedded.
    QProcess fonts;
    fonts.start("pdffonts", { pdf });
    QVERIFY(fonts.waitForFinished());
    QVERIFY2(fonts.readAllStandardOutput().contains("HanaMin"), "no fallback font in the PDF");
}

void TestReportEngine::rowSetIsASnapshotReadInPages()
{
    ReportFixture::addEmployees(*m_db, 300);
    std::shared_ptr<RowSet> rows;
    QVERIFY(DataEnvironment1::instance().rowSetForShowing(Command::Command1, &rows));
    QCOMPARE(rows->count(), 303);
    const int name = rows->columnIndex("姓名");
    QCOMPARE(rows->text(0, name), QStringLiteral("张三"));
    QCOMPARE(rows->text(302, name), QStringLiteral("职工300"));
    // No lock is held: others write while the rows are open, and which rows stays as it was.
    QVERIFY(m_db->exec("INSERT INTO mang (员工编号) VALUES ('NEW')"));
    QVERIFY(m_db->exec("DELETE FROM mang WHERE 员工编号 = 'M150'"));
    QCOMPARE(rows->count(), 303);
    QCOMPARE(rows->text(152, name), QString()); // deleted since: prints empty
    QCOMPARE(rows->text(2, name), QString()); // a null prints empty
    QVERIFY(rows->readFailure().isEmpty());
    // Command1 is read afresh at the next showing; rsCommand2 is kept until it is closed.
    std::shared_ptr<RowSet> again;
    QVERIFY(DataEnvironment1::instance().rowSetForShowing(Command::Command1, &again));
    QCOMPARE(again->count(), 303);
    QVERIFY(again != rows);
    std::shared_ptr<RowSet> staged, stagedAgain;
    QVERIFY(DataEnvironment1::instance().rowSetForShowing(Command::Command2, &staged));
    QVERIFY(DataEnvironment1::instance().rowSetForShowing(Command::Command2, &stagedAgain));
    QCOMPARE(staged, stagedAgain);
    DataEnvironment1::instance().closeRowSet(Command::Command2);
    DataEnvironment1::instance().closeRowSet(Command::Command2); // closing a closed set is fine
    QVERIFY(!DataEnvironment1::instance().rowSet(Command::Command2));
}

// Rows changed under an open set, before it has read as far: which rows stays as it was opened,
// each listed once in its order with its own values, the one deleted since empty.
void TestReportEngine::rowsChangedBeforeTheyAreReadKeepTheSnapshot()
{
    ReportFixture::addEmployees(*m_db, 300);
    QStringList expected;
    for (const QVariantList& row : m_db->rows("SELECT 员工编号 FROM mang ORDER BY rowid"))
        expected << row.at(0).toString();
    std::shared_ptr<RowSet> rows;
    QVERIFY(DataEnvironment1::instance().rowSetForShowing(Command::Command1, &rows));
    QVERIFY(m_db->exec("DELETE FROM mang WHERE 员工编号 = 'M200'"));
    QVERIFY(m_db->exec("INSERT INTO mang (员工编号, 姓名) VALUES ('NEW', '新职工')"));
    expected.removeOne("M200");
    QCOMPARE(rows->count(), 303);
    const int number = rows->columnIndex("员工编号");
    const int name = rows->columnIndex("姓名");
    QStringList listed;
    int empty = 0;
    for (int r = 0; r < rows->count(); ++r) {
        const QString no = rows->text(r, number);
        if (no.isEmpty()) {
            ++empty;
            continue;
        }
        listed << no;
        if (no.startsWith('M'))
            QCOMPARE(rows->text(r, name), QStringLiteral("职工%1").arg(no.mid(1).toInt()));
    }
    QCOMPARE(listed, expected);
    QCOMPARE(empty, 1);
    QVERIFY(rows->readFailure().isEmpty());
}

void TestReportEngine::missingDatabaseIsNamed()
{
    DataEnvironment1 elsewhere(m_db->folder() + "/nothere/mang.mdb");
    std::shared_ptr<RowSet> rows;
    const Status read = elsewhere.rowSetForShowing(Command::Command1, &rows);
    QVERIFY(!read);
    QVERIFY2(read.description().contains("nothere"), qPrintable(read.description()));
    QVERIFY(!rows);
}

void TestReportEngine::spreadsheetHoldsHeadingsDatesAndNumbers()
{
    auto wages = rendererFor(5);
    const QString file = m_db->folder() + "/wages.xlsx";
    QVERIFY(exportXlsx(*wages, file));
    const QString sheet = unzipped(file, "xl/worksheets/sheet1.xml");
    QVERIFY2(sheet.contains(QStringLiteral("<t>员工编号</t>")), qPrintable(sheet.left(400)));
    QVERIFY(sheet.contains(QStringLiteral("<t>医保</t>")));
    QVERIFY(!sheet.contains(QStringLiteral("<t>医保:</t>")));
    QVERIFY(sheet.contains(QStringLiteral("<v>3000</v>")));
    QVERIFY(sheet.contains(QStringLiteral("<v>4200.5</v>")));
    QVERIFY(sheet.contains(QStringLiteral("<t>张三</t>")));

    auto employees = rendererFor(2);
    const QString list = m_db->folder() + "/employees.xlsx";
    QVERIFY(exportXlsx(*employees, list));
    const QString rows = unzipped(list, "xl/worksheets/sheet1.xml");
    QVERIFY(rows.contains(QStringLiteral("<v>32874</v>"))); // 1990-01-01 as a date serial
    QVERIFY(rows.contains(QStringLiteral("<t>E-mail</t>")));
    QCOMPARE(rows.count(QStringLiteral("<row ")), 4); // headings and three employees
    QCOMPARE(filesIn(m_db->folder()).filter(".part").size(), 0);

    // Training dates and costs are typed as text; they still become dates and numbers, while
    // what does not read as one stays text.
    m_db->exec("UPDATE zgjl SET 费用金额 = '约 800 元' WHERE 员工编号 = 'E002'");
    auto training = rendererFor(6);
    const QString courses = m_db->folder() + "/training.xlsx";
    QVERIFY(exportXlsx(*training, courses));
    const QString sheet6 = unzipped(courses, "xl/worksheets/sheet1.xml");
    QVERIFY(sheet6.contains(QStringLiteral("<v>46082</v>"))); // 2026-03-01
    QVERIFY(sheet6.contains(QStringLiteral("<v>1200</v>")));
    QVERIFY(sheet6.contains(QStringLiteral("<t>约 800 元</t>")));
    QVERIFY(sheet6.contains(QStringLiteral("<t>E001</t>"))); // numbers of people stay text
}

void TestReportEngine::unwritableTargetLeavesNoFile_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("target"); // relative to the test folder
    QTest::addColumn<QString>("expected");
    for (const QString& suffix : { QStringLiteral("pdf"), QStringLiteral("xlsx") }) {
        QTest::addRow("%s into a folder", qPrintable(suffix)) << suffix << "afolder"
                                                              << "文件夹";
        QTest::addRow("%s missing folder", qPrintable(suffix)) << suffix << "missing/out." + suffix << "不存在";
        QTest::addRow("%s read-only folder", qPrintable(suffix)) << suffix << "locked/out." + suffix << "无法写入";
        // as a file dialog gives a folder named in Latin-1: with U+FFFD for its byte
        QTest::addRow("%s folder whose name is not UTF-8", qPrintable(suffix))
            << suffix << QString::fromUtf8("caf\xe9/out.") + suffix << "不是 UTF-8";
    }
}

void TestReportEngine::unwritableTargetLeavesNoFile()
{
    QFETCH(QString, suffix);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    QDir(m_db->folder()).mkdir("afolder");
    QDir(m_db->folder()).mkdir("locked");
    // QDir could not remove it: the raw name is made and removed here
    const QByteArray notUtf8 = QFile::encodeName(m_db->folder()) + "/caf\xe9";
    QVERIFY(::mkdir(notUtf8.constData(), 0700) == 0 || errno == EEXIST);
    const auto removeNotUtf8 = qScopeGuard([&] { ::rmdir(notUtf8.constData()); });
    QFile::setPermissions(m_db->folder() + "/locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (target.startsWith("locked") && QFileInfo(m_db->folder() + "/locked").isWritable())
        QSKIP("this user writes into read-only folders (root)");
    auto renderer = rendererFor(2);
    const QString path = m_db->folder() + '/' + target;
    const Status written = suffix == "pdf" ? exportPdf(*renderer, path) : exportXlsx(*renderer, path);
    QFile::setPermissions(
        m_db->folder() + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!written);
    QVERIFY2(written.description().contains(expected), qPrintable(written.description()));
    QVERIFY(filesIn(m_db->folder() + "/locked").isEmpty());
    QVERIFY(filesIn(m_db->folder() + "/afolder").isEmpty());
    // Only the database file, which on the server is not in the folder.
    QCOMPARE(filesIn(m_db->folder()), m_db->onServer() ? QStringList {} : QStringList { "mang.mdb" });
}

void TestReportEngine::stagingCopiesTheSelection_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantList>("parameters");
    QTest::addColumn<QStringList>("staged");
    QTest::newRow("before any search: everyone")
        << QString() << QVariantList() << QStringList { "E001", "E002", "E003" };
    QTest::newRow("one department") << "所在部门 = ?" << QVariantList { "财务科" } << QStringList { "E002" };
    QTest::newRow("with WHERE, letter case ignored")
        << "WHERE 员工编号 = ?" << QVariantList { "e001" } << QStringList { "E001" };
    QTest::newRow("a date range") << "出生日期 BETWEEN ? AND ?" << QVariantList { "1980-01-01", "1989-12-31" }
                                  << QStringList { "E002" };
    QTest::newRow("nobody") << "姓名 = ?" << QVariantList { "'); DELETE FROM mang; --" } << QStringList {};
}

void TestReportEngine::stagingCopiesTheSelection()
{
    QFETCH(QString, where);
    QFETCH(QVariantList, parameters);
    QFETCH(QStringList, staged);
    QVERIFY(PrintStaging::stage({ where, parameters }));
    QStringList numbers;
    for (const QVariantList& row : m_db->rows("SELECT 员工编号 FROM query ORDER BY rowid"))
        numbers << row.at(0).toString();
    QCOMPARE(numbers, staged);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM mang").toInt(), 3);
    if (staged.contains("E001")) { // every column, remarks and e-mail included
        QStringList columns;
        for (const QString& c : m_db->columnsOf("query"))
            columns << m_db->quoted(c);
        QCOMPARE(columns.size(), 16);
        const QString row = QStringLiteral("SELECT %1 FROM %2 WHERE 员工编号 = 'E001'").arg(columns.join(", "));
        QCOMPARE(m_db->rows(row.arg("query")), m_db->rows(row.arg("mang")));
    }
    // The staged listing lists exactly those.
    auto renderer = rendererFor(3);
    QCOMPARE(renderer->rows()->count(), staged.size());
}

void TestReportEngine::stagingTwiceKeepsOnlyTheSecond()
{
    QVERIFY(PrintStaging::stage({ "性别 = ?", { "男" } }));
    std::shared_ptr<RowSet> first;
    QVERIFY(DataEnvironment1::instance().rowSetForShowing(Command::Command2, &first));
    QCOMPARE(first->count(), 1);
    QVERIFY(PrintStaging::stage({ "员工编号 IN (?, ?)", { "E002", "E003" } }));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM query").toInt(), 2);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM query WHERE 员工编号 = 'E001'").toInt(), 0);
    // A new staging is what the staged listings show next, also without closing the dialog.
    auto renderer = rendererFor(3);
    QCOMPARE(renderer->rows()->count(), 2);
    QCOMPARE(renderer->fieldText(dataReport(3).bands[Detail].controls.at(1), 0), QStringLiteral("E002"));
}

void TestReportEngine::failedStagingSaysWhyAndLeavesQueryEmpty()
{
    QVERIFY(PrintStaging::stage({})); // the staging before is emptied as well
    QVERIFY(m_db->scalar("SELECT count(*) FROM query").toInt() > 0);
    const Status bad = PrintStaging::stage({ "no_such_column = ?", { 1 } });
    QVERIFY(!bad);
    QVERIFY(bad.description().contains(QStringLiteral("query")));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM query").toInt(), 0);

    const QString name = ReportFixture::takeDatabaseAway(*m_db);
    QVERIFY(!name.isEmpty());
    const Status missing = PrintStaging::stage({});
    QVERIFY(!missing);
    QVERIFY2(missing.description().contains(name), qPrintable(missing.description()));
    QVERIFY(ReportFixture::bringDatabaseBack(*m_db));
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
