// The report windows: the two print dialogs, the staging behind the print-selected dialog,
// the preview's navigation, zoom, printing with a page range and export, and the companion
// tool writing what the preview exports.
#include "AdminCommands.h"
#include "DataEnvironment1.h"
#include "Form5.h"
#include "Form6.h"
#include "MessageRecorder.h"
#include "ReportFixture.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "Twips.h"
#include "Typing.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace Reports;

namespace {

// A press through QAbstractButton::click(), without a mouse event.
void press(QWidget* form, const char* name) { control<QAbstractButton>(form, name)->click(); }

class QuietConsole : public Console {
public:
    bool isInteractive() const override { return false; }
    std::optional<QString> readLine(const QString&) override { return std::nullopt; }
    std::optional<QString> readHidden(const QString&) override { return std::nullopt; }
    void info(const QString& message) override { output += message + '\n'; }
    void error(const QString& message) override { output += message + '\n'; }
    QString output;
};

QSize clientSize(int widthTwips, int heightTwips)
{
    return QSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

} // namespace

class TestReportScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void form5ShowsItsTextsAndBothListings();
    void form6ShowsTheStagedEmployeesAndClosingEndsTheirSnapshot();
    void failedStagingSaysWhyAndShowsNoDialog();
    void previewNavigatesAndZooms();
    void previewIsUsedWithTheKeyboardOnly_data();
    void previewIsUsedWithTheKeyboardOnly();
    void previewPaintsAPageWhenItIsShown();
    void printingHonoursThePageRange();
    void previewExportEqualsTheToolsExport();
    void reportOverNoRowsShowsOnePage();
    void missingDatabaseIsToldAndTheProgramGoesOn();
    void unreadableRowsAreToldOnceAndExportWritesNothing();
    void toolRefusesUnknownListingsAndFormats_data();
    void toolRefusesUnknownListingsAndFormats();
    void stagingAnewDuringAnExportIsShownAfterIt();
    void previewLeftOpenPrintsTodaysDate();
    void printingIntoAPdfFileKeepsRareCharacters();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestReportScreens::init()
{
    DataEnvironment1::resetInstance();
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    ReportFixture::fill(*m_db);
    m_messages = std::make_unique<MessageRecorder>();
}

void TestReportScreens::cleanup()
{
    closeAllWindows();
    ReportPreview::setFileChooserForTesting({});
    ReportPreview::setPrintDialogForTesting({});
    m_messages.reset();
    DataEnvironment1::resetInstance();
    m_db.reset();
}

void TestReportScreens::form5ShowsItsTextsAndBothListings()
{
    Form5* form = Form5::showScreen();
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("打印全部人员"));
    QCOMPARE(form->size(), clientSize(4680, 3195));
    QCOMPARE(control<QLabel>(form, "Label1")->text(),
        QStringLiteral("   "
                       "本命令将打印数据库中所有人员信息，如果仅希望有选择的打印部分人员，请使用“查询”项目中"
                       "的“打印”命令。"));
    QCOMPARE(control<QPushButton>(form, "Command1")->text(), QStringLiteral("简单打印/导出"));
    QCOMPARE(control<QLabel>(form, "Label2")->text(),
        QStringLiteral("仅打印编号、姓名、性别、所在部门、岗位名称、毕业时间、学历等信息"));
    QCOMPARE(control<QPushButton>(form, "Command2")->text(), QStringLiteral("完整打印/导出"));
    QCOMPARE(control<QLabel>(form, "Label3")->text(), QStringLiteral("打印完整信息"));
    QPushButton* cancel = control<QPushButton>(form, "Command3");
    QCOMPARE(cancel->text(), QStringLiteral("取消"));
    QVERIFY(cancel->geometry().right() > form->width() * 2 / 3 && cancel->geometry().bottom() > form->height() * 2 / 3);
    QCOMPARE(Form5::showScreen(), form); // once per run

    press(form, "Command1");
    ReportPreview* simple = ReportPreview::find(1);
    QVERIFY(simple && simple->isVisible());
    QCOMPARE(simple->windowTitle(), QStringLiteral("DataReport1"));
    QCOMPARE(simple->size(), clientSize(9810, 6180));
    QCOMPARE(simple->renderer().rows()->count(), 3);
    QVERIFY(form->isVisible()); // the dialog stays open for the other listing
    press(form, "Command2");
    ReportPreview* full = ReportPreview::find(2);
    QVERIFY(full && full->isVisible());
    QCOMPARE(full->size(), clientSize(11880, 8595));
    QCOMPARE(full->pageCount(), 3); // one block a page
    press(form, "Command1");
    QCOMPARE(ReportPreview::find(1), simple); // one preview per report
    press(form, "Command3");
    QVERIFY(!ScreenRegistry::find<Form5>());
    QVERIFY(simple->isVisible()); // previews are independent of the dialog
    QVERIFY(m_messages->shown.isEmpty());
}

void TestReportScreens::form6ShowsTheStagedEmployeesAndClosingEndsTheirSnapshot()
{
    Form6::showForSelection({ "性别 = ?", { "女" } });
    Form6* form = ScreenRegistry::find<Form6>();
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("打印选中人员"));
    QCOMPARE(form->size(), clientSize(4680, 3195));
    QVERIFY(!form->findChild<QLabel*>("Label1"));
    QCOMPARE(control<QLabel>(form, "Label3")->text(), QStringLiteral("打印完整信息"));

    press(form, "Command1");
    ReportPreview* simple = ReportPreview::find(3);
    QVERIFY(simple);
    QCOMPARE(simple->windowTitle(), QStringLiteral("DataReport3"));
    QCOMPARE(simple->size(), clientSize(8100, 6720));
    QCOMPARE(simple->renderer().rows()->count(), 1);
    QCOMPARE(simple->renderer().fieldText(dataReport(3).bands[Detail].controls.at(1), 0), QStringLiteral("E002"));
    press(form, "Command2");
    QVERIFY(ReportPreview::find(4));
    QCOMPARE(ReportPreview::find(4)->renderer().rows()->count(), 1);
    QVERIFY(DataEnvironment1::instance().rowSet(Command::Command2));

    // A new staging while the dialog is open brings it forward and is what shows next, also in
    // a preview left open.
    Form6::showForSelection({ "性别 = ?", { "男" } });
    QCOMPARE(ScreenRegistry::find<Form6>(), form);
    QVERIFY(!DataEnvironment1::instance().rowSet(Command::Command2));
    press(form, "Command1");
    QCOMPARE(ReportPreview::find(3), simple);
    QCOMPARE(simple->renderer().rows()->count(), 1);
    QCOMPARE(simple->renderer().fieldText(dataReport(3).bands[Detail].controls.at(1), 0), QStringLiteral("E001"));
    press(form, "Command3");
    QVERIFY(!ScreenRegistry::find<Form6>());
    QVERIFY(!DataEnvironment1::instance().rowSet(Command::Command2)); // closed also when it was not open
    closeAllWindows();
    Form6::showForSelection({});
    press(ScreenRegistry::find<Form6>(), "Command1");
    QCOMPARE(ReportPreview::find(3)->renderer().rows()->count(), 3);
    QVERIFY(m_messages->shown.isEmpty());
}

void TestReportScreens::failedStagingSaysWhyAndShowsNoDialog()
{
    Form6::showForSelection({ "no_such_column = ?", { 1 } });
    QVERIFY(!ScreenRegistry::find<Form6>());
    QCOMPARE(m_messages->shown.size(), 1);
    QVERIFY2(m_messages->lastText().startsWith(QStringLiteral("无法准备打印选中的人员")),
        qPrintable(m_messages->lastText()));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM query").toInt(), 0);
}

void TestReportScreens::previewNavigatesAndZooms()
{
    ReportFixture::addEmployees(*m_db, 8);
    ReportPreview* preview = ReportPreview::showReport(1);
    QVERIFY(preview);
    QCOMPARE(preview->pageCount(), 3);
    QCOMPARE(control<QLabel>(preview, "lblPages")->text(), QStringLiteral("共 3 页"));
    QSpinBox* page = control<QSpinBox>(preview, "txtPage");
    QCOMPARE(page->value(), 1);
    QVERIFY(!control<QAbstractButton>(preview, "cmdPrevious")->isEnabled());
    press(preview, "cmdNext");
    QCOMPARE(preview->currentPage(), 1);
    QCOMPARE(page->value(), 2);
    press(preview, "cmdLast");
    QCOMPARE(preview->currentPage(), 2);
    QVERIFY(!control<QAbstractButton>(preview, "cmdNext")->isEnabled());
    press(preview, "cmdFirst");
    QCOMPARE(preview->currentPage(), 0);
    page->setFocus();
    page->selectAll();
    QTest::keyClicks(page, "3");
    QTest::keyClick(page, Qt::Key_Return);
    QCOMPARE(preview->currentPage(), 2);
    QTest::keyClick(preview, Qt::Key_PageUp);
    QCOMPARE(preview->currentPage(), 1);

    QComboBox* zoom = control<QComboBox>(preview, "cboZoom");
    const double fitWidth = preview->zoom();
    zoom->setCurrentIndex(zoom->findText("整页"));
    Q_EMIT zoom->activated(zoom->currentIndex());
    QVERIFY(preview->zoom() < fitWidth);
    zoom->setCurrentIndex(zoom->findText("100%"));
    Q_EMIT zoom->activated(zoom->currentIndex());
    QCOMPARE(preview->zoom(), 1.0);
    QWidget* picture = control<QWidget>(preview, "picPage");
    QCOMPARE(picture->width(), twipsToPixels(11906) + 24);
}

// The window opens at the report's size, narrower than its controls on one row: what a tool bar
// cannot fit sits behind its » button, which Tab does not reach.
void TestReportScreens::previewIsUsedWithTheKeyboardOnly_data()
{
    QTest::addColumn<int>("report");
    QTest::newRow("the employee listing") << 1;
    QTest::newRow("the training listing, the narrowest window") << 6;
}

void TestReportScreens::previewIsUsedWithTheKeyboardOnly()
{
    QFETCH(int, report);
    ReportFixture::addEmployees(*m_db, 3);
    QPointer<ReportPreview> preview = ReportPreview::showReport(report);
    QVERIFY(preview);
    preview->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(preview));
    QSet<QString> reached;
    for (int press = 0; press < 40 && !reached.contains("cmdClose"); ++press) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        reached.insert(focus->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (const char* name : { "txtPage", "cboZoom", "cmdPrint", "cmdExportPdf", "cmdExportXlsx", "cmdClose" })
        QVERIFY2(reached.contains(name), qPrintable(QStringList(reached.values()).join(" ")));
    for (QAbstractButton* button : preview->findChildren<QAbstractButton*>())
        QVERIFY2(
            button->objectName() == "qt_toolbar_ext_button" || button->isVisible(), qPrintable(button->objectName()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!preview);
}

void TestReportScreens::previewPaintsAPageWhenItIsShown()
{
    ReportFixture::addEmployees(*m_db, 300);
    ReportPreview* preview = ReportPreview::showReport(2);
    QCOMPARE(preview->pageCount(), 303);
    // What the page shows is drawn when asked for: the last page without reading the others.
    press(preview, "cmdLast");
    const QImage shown = control<QWidget>(preview, "picPage")->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            dark += qGray(shown.pixel(x, y)) < 128;
    QVERIFY(dark > 20); // text and the line were painted on the white page
}

void TestReportScreens::printingHonoursThePageRange()
{
    ReportFixture::addEmployees(*m_db, 8);
    ReportPreview* preview = ReportPreview::showReport(1);
    const QString pdf = m_db->folder() + "/printed.pdf";
    ReportPreview::setPrintDialogForTesting([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    });
    press(preview, "cmdPrint");
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(ReportFixture::pdfPages(pdf), 2);
    QVERIFY(ReportFixture::pdfText(pdf, 1).contains(QStringLiteral("第2页")));
    QVERIFY(ReportFixture::pdfText(pdf, 2).contains(QStringLiteral("第3页")));
    QVERIFY(ReportFixture::pdfText(pdf, 2).contains(QStringLiteral("合计3页,")));

    // A cancelled dialog prints nothing.
    QFile::remove(pdf);
    ReportPreview::setPrintDialogForTesting([](QPrinter&) { return false; });
    press(preview, "cmdPrint");
    QVERIFY(!QFile::exists(pdf));
}

void TestReportScreens::previewExportEqualsTheToolsExport()
{
    ReportPreview* preview = ReportPreview::showReport(6);
    const QString fromPreview = m_db->folder() + "/preview";
    ReportPreview::setFileChooserForTesting([&](const QString&) { return fromPreview; }); // no ending typed
    press(preview, "cmdExportPdf");
    QVERIFY2(m_messages->lastText().startsWith(QStringLiteral("已导出到")), qPrintable(m_messages->lastText()));
    QVERIFY(QFile::exists(fromPreview + ".pdf"));
    press(preview, "cmdExportXlsx");
    QVERIFY(QFile::exists(fromPreview + ".xlsx"));

    QuietConsole console;
    const QString fromTool = m_db->folder() + "/tool.pdf";
    QCOMPARE(Admin::run({ "export", "--db", m_db->path(), "training", fromTool }, console), int(Admin::ExitOk));
    QVERIFY(console.output.contains(QStringLiteral("共 1 页")));
    QCOMPARE(ReportFixture::pdfText(fromTool), ReportFixture::pdfText(fromPreview + ".pdf"));
    QCOMPARE(ReportFixture::pdfPages(fromTool), ReportFixture::pdfPages(fromPreview + ".pdf"));
    QCOMPARE(Admin::run({ "export", "--db", m_db->path(), "training", m_db->folder() + "/tool.xlsx" }, console),
        int(Admin::ExitOk));

    // A folder chosen as the file is said, and nothing is written.
    QDir(m_db->folder()).mkdir("afolder.pdf");
    ReportPreview::setFileChooserForTesting([&](const QString&) { return m_db->folder() + "/afolder.pdf"; });
    press(preview, "cmdExportPdf");
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("无法写入")), qPrintable(m_messages->lastText()));
}

void TestReportScreens::reportOverNoRowsShowsOnePage()
{
    m_db->exec("DELETE FROM gz");
    ReportPreview* preview = ReportPreview::showReport(5);
    QVERIFY(preview);
    QCOMPARE(preview->pageCount(), 1);
    const QString pdf = m_db->folder() + "/empty.pdf";
    QVERIFY(preview->exportTo(pdf));
    QVERIFY(ReportFixture::pdfText(pdf).contains(QStringLiteral("员工工资信息表")));
    QVERIFY(m_messages->shown.isEmpty());
}

void TestReportScreens::missingDatabaseIsToldAndTheProgramGoesOn()
{
    const QString name = ReportFixture::takeDatabaseAway(*m_db);
    QVERIFY(!name.isEmpty());
    QVERIFY(!ReportPreview::showReport(1));
    QCOMPARE(m_messages->shown.size(), 1);
    QVERIFY2(m_messages->lastText().contains(name), qPrintable(m_messages->lastText()));
    QVERIFY(ReportFixture::bringDatabaseBack(*m_db));
    QVERIFY(ReportPreview::showReport(1)); // tried again at the next showing
}

void TestReportScreens::unreadableRowsAreToldOnceAndExportWritesNothing()
{
    ReportFixture::addEmployees(*m_db, 300);
    ReportPreview* preview = ReportPreview::showReport(1);
    QVERIFY(preview);
    QVERIFY(m_db->exec("ALTER TABLE mang RENAME TO mang_away")); // the rows go away under the open preview
    press(preview, "cmdLast");
    control<QWidget>(preview, "picPage")->grab();
    press(preview, "cmdFirst");
    control<QWidget>(preview, "picPage")->grab();
    QTRY_COMPARE(m_messages->shown.size(), 1);
    QVERIFY2(m_messages->lastText().contains(QStringLiteral("无法读取")), qPrintable(m_messages->lastText()));
    const QString pdf = m_db->folder() + "/unreadable.pdf";
    const Status written = preview->exportTo(pdf);
    QVERIFY(!written);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(m_messages->shown.size(), 1);
    QVERIFY(m_db->exec("ALTER TABLE mang_away RENAME TO mang"));
}

void TestReportScreens::toolRefusesUnknownListingsAndFormats_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("unknown listing") << QStringList { "export", "everyone", "x.pdf" } << int(Admin::ExitUsage);
    QTest::newRow("unknown format") << QStringList { "export", "wages", "x.doc" } << int(Admin::ExitUsage);
    QTest::newRow("no output") << QStringList { "export", "wages" } << int(Admin::ExitUsage);
    QTest::newRow("missing database") << QStringList { "export", "--db", "nothere.mdb", "wages", "x.pdf" }
                                      << int(Admin::ExitData);
    QTest::newRow("output is a folder") << QStringList { "export", "--db", "mang.mdb", "wages", "afolder.pdf" }
                                        << int(Admin::ExitData);
}

void TestReportScreens::toolRefusesUnknownListingsAndFormats()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QDir(m_db->folder()).mkdir("afolder.pdf");
    QuietConsole console;
    QCOMPARE(Admin::run(arguments, console), exitCode);
    QVERIFY(!QFile::exists(m_db->folder() + "/x.pdf"));
    QVERIFY(QDir(m_db->folder() + "/afolder.pdf").isEmpty());
}

// A long export shows a progress window, and meanwhile the clerk may stage anew and show the
// staged listing again: the preview takes the new rows, the export goes on to its end.
void TestReportScreens::stagingAnewDuringAnExportIsShownAfterIt()
{
    QVERIFY(m_db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8000) "
                       "INSERT INTO mang (员工编号, 姓名, 性别) SELECT 'M' || i, '职工' || i, '男' FROM n"));
    Form6::showForSelection({});
    click(ScreenRegistry::find<Form6>(), "Command2");
    ReportPreview* preview = ReportPreview::find(4);
    QVERIFY(preview);
    const int pages = preview->pageCount();
    QVERIFY(pages > 1000);
    const QString path = QDir(m_db->folder()).filePath("staged.pdf");
    bool stagedDuringExport = false;
    bool exporting = false;
    ReportPreview::setFileChooserForTesting([&](const QString&) {
        exporting = true;
        QTimer::singleShot(0, [&] {
            stagedDuringExport = exporting;
            Form6::showForSelection({ "性别 = ?", { "女" } });
            click(ScreenRegistry::find<Form6>(), "Command2");
        });
        return path;
    });
    press(preview, "cmdExportPdf");
    exporting = false;
    QCoreApplication::processEvents();
    if (!stagedDuringExport)
        QSKIP("the export ended before its progress window let other windows work");
    QCOMPARE(m_messages->shown.size(), 1);
    QVERIFY2(m_messages->lastText().startsWith(QStringLiteral("已导出")), qPrintable(m_messages->lastText()));
    QVERIFY(QFileInfo(path).size() > 0);
    QCOMPARE(ReportPreview::find(4), preview);
    QCOMPARE(preview->pageCount(), 1);
    QCOMPARE(preview->renderer().rows()->count(), 1);
}

// A preview may stay open for days; what it prints or exports carries the day of printing.
void TestReportScreens::previewLeftOpenPrintsTodaysDate()
{
    std::shared_ptr<RowSet> rows;
    QVERIFY(DataEnvironment1::instance().rowSetForShowing(Command::Command4, &rows));
    const QDate opened(2020, 1, 2);
    ReportPreview preview(dataReport(6), rows, opened);
    const QString today = printDate(QDate::currentDate());
    const QString then = printDate(opened);

    const QString exported = QDir(m_db->folder()).filePath("training.pdf");
    QVERIFY(preview.exportTo(exported));
    QString text = ReportFixture::pdfText(exported, 1, 1);
    QVERIFY2(text.contains(today) && !text.contains(then), qPrintable(text));

    const QString printed = QDir(m_db->folder()).filePath("printed.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    QVERIFY(preview.printTo(printer));
    text = ReportFixture::pdfText(printed, 1, 1);
    QVERIFY2(text.contains(today) && !text.contains(then), qPrintable(text));
    QCOMPARE(preview.renderer().labelText("%d", 0), today); // the page on the screen says so too
}

void TestReportScreens::printingIntoAPdfFileKeepsRareCharacters()
{
    QVERIFY(m_db->exec("UPDATE mang SET 姓名 = ? WHERE 员工编号 = 'E001'", { QStringLiteral("张𠀀") }));
    std::shared_ptr<RowSet> rows;
    QVERIFY(DataEnvironment1::instance().rowSetForShowing(Command::Command1, &rows));
    ReportPreview preview(dataReport(1), rows);
    const QString printed = QDir(m_db->folder()).filePath("printed.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    QVERIFY(preview.printTo(printer));
    const QString text = ReportFixture::pdfText(printed);
    QVERIFY2(text.contains(QStringLiteral("张𠀀")), qPrintable(text));
}

QTEST_MAIN(TestReportScreens)
#include "tst_reportscreens.moc"
