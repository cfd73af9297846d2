// Training record form: opening on an employee, adding and storing records through zgjlcj,
// refusals, re-pointing while the user types, and the form nobody pointed.
#include "BoundLabel.h"
#include "BoundView.h"
#include "CurrentEmployeeNo.h"
#include "DataGrid.h"
#include "DatabaseCommands.h"
#include "Form11.h"
#include "Form14.h"
#include "MessageRecorder.h"
#include "NavigationBar.h"
#include "ScreenEvents.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "TestDatabase.h"
#include "TextArea.h"
#include "TextBox.h"
#include "Typing.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

class TestForm11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void looksAsDesigned();
    void opensOnTheEmployeesRecordsAndFrame();
    void frameIsHeardWithItsValues();
    void addAndSaveStoresExactlyWhatWasTyped_data();
    void addAndSaveStoresExactlyWhatWasTyped();
    void newRecordsAreReadBackByTheirOwnKey();
    void addingTwiceStoresTheFirstRowThenStartsAnother();
    void emptyCurrentEmployeeGivesRecordWithoutNumber();
    void refusedStoreKeepsTheInput();
    void otherClerksChangeIsNotOverwritten();
    void refusedAddKeepsTheRowAndInput();
    void saveWithoutCurrentRowDoesNothing();
    void repointingStoresTypingFirst();
    void refusedRepointingKeepsRowsAndInput();
    void unknownEmployeeShowsNothing();
    void unreadableRecordsAreToldOnceAndShowNothing_data();
    void unreadableRecordsAreToldOnceAndShowNothing();
    void formNobodyPointedShowsEveryRecordAndFirstEmployee();
    void closingTellsTheTrainingList();
    void recordDeletedElsewhereIsAskedAboutOnce_data();
    void recordDeletedElsewhereIsAskedAboutOnce();

private:
    Form11* openOn(const QString& employeeNo);
    TextBox* box(const char* name) const { return control<TextBox>(m_form, name); }
    TextArea* content() const { return control<TextArea>(m_form, "Text4"); }
    BoundView* view(const char* name) const { return control<BoundView>(m_form, name); }
    QString shown(const char* label) const { return control<BoundLabel>(m_form, label)->text(); }
    void click(const char* button) const { QTest::mouseClick(control<QPushButton>(m_form, button), Qt::LeftButton); }
    void refuseTrainingWrites(const char* event);
    void chooseInTrainingList(const QString& place);

    std::unique_ptr<TestDatabase> m_db;
    QPointer<Form11> m_form;
};

void TestForm11::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_db->addEmployee("E1", "张三");
    m_db->addEmployee("E2", "李四");
    m_db->exec("UPDATE mang SET 所在部门 = '财务处', 岗位名称 = '会计' WHERE 员工编号 = 'E2'");
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E1', '上海')");
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E2', '北京')");
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E2', '广州')");
}

void TestForm11::cleanup()
{
    closeAllWindows();
    m_db.reset();
}

Form11* TestForm11::openOn(const QString& employeeNo)
{
    Form11::showOnEmployee(employeeNo);
    m_form = ScreenRegistry::find<Form11>();
    return m_form;
}

// The database refuses a training record whose place is "拒绝".
void TestForm11::refuseTrainingWrites(const char* event)
{
    QVERIFY(m_db->refuseChanges("zgjl", QString::fromLatin1(event), "培训地点不可用", "NEW.培训地点 = '拒绝'"));
}

void TestForm11::looksAsDesigned()
{
    QVERIFY(openOn("E2"));
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QCOMPARE(m_form->windowTitle(), QString("培训信息"));
    QCOMPARE(control<QGroupBox>(m_form, "Frame1")->title(), QString("基本信息："));
    QStringList captions;
    for (const QLabel* label : control<QGroupBox>(m_form, "Frame1")->findChildren<QLabel*>())
        if (!qobject_cast<const BoundLabel*>(label)) {
            captions << label->text();
            QVERIFY(label->alignment() & Qt::AlignRight);
        }
    QCOMPARE(captions, QStringList({ "员工编号：", "姓\u3000名：", "所在部门：", "岗位名称：" }));
    auto* heading = control<QLabel>(m_form, "Label9");
    QCOMPARE(heading->text(), QString("培训信息"));
    QVERIFY(heading->alignment() & Qt::AlignHCenter);
    QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(control<NavigationBar>(m_form, "Adodc1")->caption(), QString("浏览用户"));
    QCOMPARE(control<QPushButton>(m_form, "Command2")->text(), QString("添加"));
    QCOMPARE(control<QPushButton>(m_form, "Command1")->text(), QString("保存"));
    const QList<QPair<const char*, QString>> boxes { { "Text7", "员工编号" }, { "Text1", "起始日期" },
        { "Text2", "终止日期" }, { "Text5", "费用方式" }, { "Text6", "费用金额" }, { "Text3", "培训地点" } };
    for (const auto& [name, accessible] : boxes) {
        QCOMPARE(box(name)->accessibleName(), accessible);
        QCOMPARE(box(name)->byteLimit(), 0);
        QVERIFY(box(name)->maxLength() > 1000000);
    }
    QCOMPARE(content()->accessibleName(), QString("培训内容"));
    QTRY_COMPARE(QApplication::focusWidget(), box("Text1")); // typing starts at the first date
    QVERIFY(content()->height() >= box("Text3")->height() * 2 - 2);
}

void TestForm11::opensOnTheEmployeesRecordsAndFrame()
{
    MessageRecorder rec;
    QVERIFY(openOn("E2"));
    QVERIFY(m_form->isVisible());
    QCOMPARE(CurrentEmployeeNo::value(), QString("E2"));
    QCOMPARE(shown("Label5"), QString("E2"));
    QCOMPARE(shown("Label6"), QString("李四"));
    QCOMPARE(shown("Label7"), QString("财务处"));
    QCOMPARE(shown("Label8"), QString("会计"));
    QCOMPARE(view("Adodc1")->rows(), 2);
    QCOMPARE(box("Text7")->text(), QString("E2"));
    QCOMPARE(box("Text3")->text(), QString("北京"));
    QTest::mouseClick(control<NavigationBar>(m_form, "Adodc1")->nextButton(), Qt::LeftButton);
    QCOMPARE(box("Text3")->text(), QString("广州"));
    QCOMPARE(shown("Label6"), QString("李四")); // the frame follows its own view only
    QTest::qWait(0); // the default rows are never read over the employee's
    QCOMPARE(view("Adodc1")->rows(), 2);
    QVERIFY(rec.shown.isEmpty());
}

// A screen reader hears each caption of the employee frame with the value the clerk sees.
void TestForm11::frameIsHeardWithItsValues()
{
    m_db->exec("UPDATE mang SET 姓名 = '<b>李四</b>' WHERE 员工编号 = 'E2'");
    QVERIFY(openOn("E2"));
    const auto spoken = [this](const char* name, QAccessible::Text kind) {
        return QAccessible::queryAccessibleInterface(control<BoundLabel>(m_form, name))->text(kind);
    };
    QCOMPARE(spoken("Label5", QAccessible::Name), QString("员工编号：E2"));
    QCOMPARE(spoken("Label6", QAccessible::Name), QString("姓\u3000名：<b>李四</b>"));
    QCOMPARE(spoken("Label6", QAccessible::Value), QString("<b>李四</b>"));
    QCOMPARE(spoken("Label8", QAccessible::Name), QString("岗位名称：会计"));
    // A stored value is shown as the text it is, never as markup.
    const auto* name = control<BoundLabel>(m_form, "Label6");
    QVERIFY(name->sizeHint().width() >= name->fontMetrics().horizontalAdvance("<b>李四</b>"));
    Form11::showOnEmployee("E1");
    QCOMPARE(spoken("Label6", QAccessible::Name), QString("姓\u3000名：张三"));
    QCOMPARE(spoken("Label7", QAccessible::Name), QString("所在部门："));
}

void TestForm11::addAndSaveStoresExactlyWhatWasTyped_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("contentText");
    QTest::newRow("dates and amount as text") << "2020年春"
                                              << "约3000元"
                                              << "北京"
                                              << "安全生产";
    QTest::newRow("quotes and percent") << "2020-01-01"
                                        << "100%"
                                        << "O'Brien \"楼\""
                                        << "'; DROP TABLE zgjl; --";
    QTest::newRow("very long") << QString(300, 'x') << "1" << QString(5000, QChar(0x57f9)) << QString(40000, 'y');
}

void TestForm11::addAndSaveStoresExactlyWhatWasTyped()
{
    QFETCH(QString, start);
    QFETCH(QString, amount);
    QFETCH(QString, place);
    QFETCH(QString, contentText);
    MessageRecorder rec;
    QVERIFY(openOn("E1"));
    click("Command2");
    QCOMPARE(box("Text7")->text(), QString("E1"));
    QCOMPARE(box("Text3")->text(), QString());
    box("Text1")->setFocus();
    if (start.size() < 50)
        typeText(box("Text1"), start);
    else
        box("Text1")->insert(start); // pasted
    typeText(box("Text6"), amount);
    box("Text3")->insert(place);
    content()->insertPlainText(contentText);
    click("Command1");
    QVERIFY2(rec.shown.isEmpty(), qPrintable(rec.lastText()));

    const auto rows = m_db->rows("SELECT 员工编号, 起始日期, 费用金额, 培训地点, 培训内容 FROM zgjl WHERE id = "
                                 "(SELECT max(id) FROM zgjl)");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first(), QVariantList({ "E1", start, amount, place, contentText }));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl").toInt(), 4);
    // The stored row as the database has it, the employee's columns included.
    QCOMPARE(view("Adodc1")->currentText("姓名"), QString("张三"));
    QCOMPARE(view("Adodc1")->currentText("id"), m_db->scalar("SELECT max(id) FROM zgjl").toString());
    QCOMPARE(box("Text3")->text(), place);
}

// Inserted through the stored query, whose triggers leave the connection's last insert id
// behind; each row must still be read back as itself.
void TestForm11::newRecordsAreReadBackByTheirOwnKey()
{
    MessageRecorder rec;
    QVERIFY(openOn("E1"));
    m_db->exec("DELETE FROM zgjl WHERE 培训地点 = '广州'"); // the highest key is not used again
    for (const QString& place : { QStringLiteral("杭州"), QStringLiteral("南京") }) {
        click("Command2");
        typeText(box("Text3"), place);
        click("Command1");
    }
    QVERIFY(rec.shown.isEmpty());
    BoundView* records = view("Adodc1");
    QCOMPARE(records->rows(), 3);
    for (int row = 1; row < 3; ++row) {
        const QString id = records->text(row, records->columnIndex("id"));
        QCOMPARE(m_db->scalar("SELECT 培训地点 FROM zgjl WHERE id = ?", { id }).toString(),
            records->text(row, records->columnIndex("培训地点")));
        QCOMPARE(records->text(row, records->columnIndex("姓名")), QString("张三"));
    }
    QCOMPARE(records->text(1, records->columnIndex("id")), QString("4"));
    QCOMPARE(records->text(2, records->columnIndex("id")), QString("5"));
}

void TestForm11::addingTwiceStoresTheFirstRowThenStartsAnother()
{
    MessageRecorder rec;
    QVERIFY(openOn("E1"));
    click("Command2");
    click("Command2");
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl WHERE 员工编号 = 'E1'").toInt(), 2);
    QCOMPARE(view("Adodc1")->rows(), 3);
    QVERIFY(view("Adodc1")->isNewRow(view("Adodc1")->currentRow()));
    QCOMPARE(box("Text7")->text(), QString("E1"));
    QTRY_COMPARE(QApplication::focusWidget(), box("Text1")); // typing goes on in the new record
}

void TestForm11::emptyCurrentEmployeeGivesRecordWithoutNumber()
{
    MessageRecorder rec;
    QVERIFY(openOn(""));
    QCOMPARE(shown("Label6"), QString());
    QCOMPARE(view("Adodc1")->rows(), 0);
    // Nothing to type into before a record is started, so nothing typed is silently lost.
    typeText(box("Text3"), "zz");
    QCOMPARE(box("Text3")->text(), QString());
    QVERIFY(!box("Text3")->isEnabled() && !content()->isEnabled());
    click("Command2");
    QVERIFY(box("Text3")->isEnabled() && content()->isEnabled());
    QCOMPARE(box("Text7")->text(), QString());
    typeText(box("Text3"), "yy");
    click("Command1");
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl WHERE 培训地点 = 'yy' AND ifnull(员工编号, '') = ''").toInt(), 1);
}

void TestForm11::refusedStoreKeepsTheInput()
{
    refuseTrainingWrites("INSERT");
    MessageRecorder rec;
    QVERIFY(openOn("E1"));
    click("Command2");
    typeText(box("Text3"), "拒绝");
    typeText(box("Text5"), "自费");
    click("Command1");
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().contains("培训地点不可用"));
    QCOMPARE(box("Text3")->text(), QString("拒绝"));
    QCOMPARE(box("Text5")->text(), QString("自费"));
    QVERIFY(view("Adodc1")->isNewRow(view("Adodc1")->currentRow()));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl").toInt(), 3);

    clearByKeys(box("Text3"));
    typeText(box("Text3"), "天津");
    click("Command1");
    QCOMPARE(rec.shown.size(), 1);
    QCOMPARE(m_db->scalar("SELECT 费用方式 FROM zgjl WHERE 培训地点 = '天津'").toString(), QString("自费"));
}

// Another clerk changes the shown record in the meantime.
void TestForm11::otherClerksChangeIsNotOverwritten()
{
    MessageRecorder rec;
    QVERIFY(openOn("E1"));
    m_db->exec("UPDATE zgjl SET 费用方式 = '公费' WHERE 培训地点 = '上海'");
    typeText(box("Text6"), "500");
    click("Command1");
    const QVariant amount = m_db->scalar("SELECT 费用金额 FROM zgjl WHERE 培训地点 = '上海'");
    if (m_db->onServer()) { // there a row is written only while it still holds what was read
        QCOMPARE(rec.shown.size(), 1);
        QVERIFY2(rec.lastText().contains("员工编号为“E1”"), qPrintable(rec.lastText()));
        QVERIFY2(rec.lastText().contains("请关闭这个窗口，再重新选择这位员工打开"), qPrintable(rec.lastText()));
        QCOMPARE(box("Text6")->text(), QString("500"));
        QVERIFY(amount.isNull());
    } else { // the file keeps a training row by its key alone, as it always has
        QVERIFY(rec.shown.isEmpty());
        QCOMPARE(amount.toString(), QString("500"));
    }
    QCOMPARE(m_db->scalar("SELECT 费用方式 FROM zgjl WHERE 培训地点 = '上海'").toString(), QString("公费"));
}

void TestForm11::refusedAddKeepsTheRowAndInput()
{
    refuseTrainingWrites("UPDATE");
    MessageRecorder rec;
    QVERIFY(openOn("E2"));
    clearByKeys(box("Text3"));
    typeText(box("Text3"), "拒绝");
    click("Command2");
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().contains("培训地点不可用"));
    BoundView* records = view("Adodc1");
    QCOMPARE(records->rows(), 2);
    QCOMPARE(records->currentRow(), 0);
    QCOMPARE(box("Text3")->text(), QString("拒绝"));
    QCOMPARE(box("Text7")->text(), QString("E2")); // not overwritten by the number for a new row
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl WHERE 培训地点 = '北京'").toInt(), 1);
}

void TestForm11::saveWithoutCurrentRowDoesNothing()
{
    MessageRecorder rec;
    QVERIFY(openOn("E9"));
    QVERIFY(!view("Adodc1")->hasCurrentRow());
    click("Command1");
    click("Command1");
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl").toInt(), 3);
}

void TestForm11::repointingStoresTypingFirst()
{
    MessageRecorder rec;
    QVERIFY(openOn("E1"));
    QPointer<Form11> first = m_form;
    typeText(box("Text5"), "公费");
    QVERIFY(openOn("E2"));
    QCOMPARE(m_form.data(), first.data());
    QCOMPARE(m_db->scalar("SELECT 费用方式 FROM zgjl WHERE 培训地点 = '上海'").toString(), QString("公费"));
    QCOMPARE(shown("Label6"), QString("李四"));
    QCOMPARE(view("Adodc1")->rows(), 2);
    QCOMPARE(CurrentEmployeeNo::value(), QString("E2"));
    click("Command2");
    QCOMPARE(box("Text7")->text(), QString("E2"));
    QVERIFY(rec.shown.isEmpty());
}

// The typing stays where it was typed, told once; the frame and the number for new records
// follow the chosen employee, as a new record should.
void TestForm11::refusedRepointingKeepsRowsAndInput()
{
    refuseTrainingWrites("UPDATE");
    MessageRecorder rec;
    QVERIFY(openOn("E1"));
    clearByKeys(box("Text3"));
    typeText(box("Text3"), "拒绝");
    QVERIFY(openOn("E2"));
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().contains("培训地点不可用"));
    QCOMPARE(box("Text3")->text(), QString("拒绝"));
    QCOMPARE(box("Text7")->text(), QString("E1"));
    QCOMPARE(view("Adodc1")->rows(), 1);
    QCOMPARE(shown("Label6"), QString("李四"));
    QCOMPARE(CurrentEmployeeNo::value(), QString("E2"));
    QCOMPARE(m_db->scalar("SELECT 培训地点 FROM zgjl WHERE id = 1").toString(), QString("上海"));
}

void TestForm11::unknownEmployeeShowsNothing()
{
    MessageRecorder rec;
    QVERIFY(openOn("E1"));
    QVERIFY(openOn("NOBODY"));
    QCOMPARE(view("Adodc1")->rows(), 0);
    for (const char* label : { "Label5", "Label6", "Label7", "Label8" })
        QCOMPARE(shown(label), QString());
    QCOMPARE(box("Text3")->text(), QString());
    QVERIFY(rec.shown.isEmpty());
}

void TestForm11::unreadableRecordsAreToldOnceAndShowNothing_data()
{
    QTest::addColumn<QStringList>("breakage");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("frameName");
    const QString training = QStringLiteral("未能显示员工“E1”的培训记录。");
    const QString employee = QStringLiteral("未能显示员工“E1”的基本信息。");
    QTest::newRow("training records") << QStringList { "DROP VIEW zgjlcj" } << training << 1 << 0 << "张三";
    QTest::newRow("employee") << QStringList { "ALTER TABLE mang RENAME TO moved" } << employee << 1 << 1 << "";
    QTest::newRow("both") << QStringList { "DROP VIEW zgjlcj", "ALTER TABLE mang RENAME TO moved" } << training << 2
                          << 0 << "";
}

void TestForm11::unreadableRecordsAreToldOnceAndShowNothing()
{
    QFETCH(QStringList, breakage);
    QFETCH(QString, firstLine);
    QFETCH(int, lines);
    QFETCH(int, records);
    QFETCH(QString, frameName);
    MessageRecorder rec;
    QVERIFY(openOn("E2"));
    for (const QString& statement : breakage)
        m_db->exec(statement);
    QVERIFY(openOn("E1"));
    QCOMPARE(rec.shown.size(), 1);
    QCOMPARE(rec.lastText().count('\n') + 1, lines);
    QVERIFY2(rec.lastText().startsWith(firstLine), qPrintable(rec.lastText()));
    QCOMPARE(view("Adodc1")->rows(), records); // never E2's records under E1
    QCOMPARE(box("Text3")->text(), records ? QString("上海") : QString());
    QCOMPARE(shown("Label6"), frameName); // nor E2 in the frame
    QCOMPARE(CurrentEmployeeNo::value(), QString("E1"));
}

void TestForm11::formNobodyPointedShowsEveryRecordAndFirstEmployee()
{
    m_form = ScreenRegistry::show<Form11>();
    QTRY_VERIFY(view("Adodc1")->isOpen());
    QCOMPARE(view("Adodc1")->rows(), 3);
    QCOMPARE(shown("Label6"), QString("张三"));
}

void TestForm11::closingTellsTheTrainingList()
{
    QVERIFY(openOn("E1"));
    QSignalSpy closed(&ScreenEvents::instance(), &ScreenEvents::trainingFormClosed);
    typeText(box("Text5"), "未存");
    m_form->close();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl WHERE 费用方式 = '未存'").toInt(), 0);
}

void TestForm11::recordDeletedElsewhereIsAskedAboutOnce_data()
{
    QTest::addColumn<QString>("deletedBy");
    QTest::addColumn<bool>("repointedByList"); // else by the training picker's way in
    QTest::addColumn<bool>("anew");
    QTest::addColumn<QString>("employee"); // whom the frame and the rows show afterwards
    QTest::newRow("another connection, stored anew") << "connection" << false << true << "E2";
    QTest::newRow("another connection, dropped") << "connection" << false << false << "E2";
    QTest::newRow("the training list's 删除 and 修改, stored anew") << "list" << true << true << "E2";
    QTest::newRow("the training list's 删除 and 修改, dropped") << "list" << true << false << "E2";
    QTest::newRow("系统初始化, stored anew") << "initialisation" << false << true << "";
    QTest::newRow("系统初始化, dropped") << "initialisation" << false << false << "";
    QTest::newRow("a restore, stored anew") << "restore" << false << true << "E2";
    QTest::newRow("a restore, dropped") << "restore" << false << false << "E2";
}

// The record being typed in goes while the form is open; the next re-pointing asks once whether
// to keep the typing as a new record, and afterwards the form works on the chosen employee.
void TestForm11::recordDeletedElsewhereIsAskedAboutOnce()
{
    QFETCH(QString, deletedBy);
    QFETCH(bool, repointedByList);
    QFETCH(bool, anew);
    QFETCH(QString, employee);
    MessageRecorder rec;
    if (deletedBy == "restore")
        DatabaseCommands::backUp(nullptr); // before the record existed
    m_db->exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E1', '天津')");
    QVERIFY(openOn("E1"));
    QTest::mouseClick(control<NavigationBar>(m_form, "Adodc1")->lastButton(), Qt::LeftButton);
    QCOMPARE(box("Text3")->text(), QString("天津"));
    typeText(box("Text5"), "公费");

    if (deletedBy == "connection") {
        m_db->exec("DELETE FROM zgjl WHERE 培训地点 = '天津'");
    } else if (deletedBy == "list") {
        Form14::showForDelete();
        chooseInTrainingList("天津");
        QTest::mouseClick(control<QPushButton>(ScreenRegistry::find<Form14>(), "Command1"), Qt::LeftButton);
    } else if (deletedBy == "initialisation") {
        DatabaseCommands::initialize(nullptr);
    } else {
        DatabaseCommands::restore(nullptr);
    }
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl WHERE 培训地点 = '天津'").toInt(), 0);

    rec.shown.clear();
    rec.answer = anew;
    if (repointedByList) {
        Form14::showForModify();
        chooseInTrainingList("北京");
        QTest::mouseClick(control<QPushButton>(ScreenRegistry::find<Form14>(), "Command2"), Qt::LeftButton);
    } else {
        QVERIFY(openOn("E2"));
    }
    rec.answer = true;
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.shown.first().question);
    QCOMPARE(rec.shown.first().text,
        QString("员工编号为“E1”的这条培训记录已在别处被删除，您对它的修改还没有保存。\n"
                "要把您输入的内容保存为一条新记录吗？选“否”则放弃您输入的内容。"));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM zgjl WHERE 员工编号 = 'E1' AND 培训地点 = '天津' AND 费用方式 = '公费'")
                 .toInt(),
        anew ? 1 : 0);

    // The frame and the rows name the same employee, and the form works on.
    QCOMPARE(shown("Label5"), employee);
    BoundView* records = view("Adodc1");
    QCOMPARE(records->rows(), employee.isEmpty() ? 0 : 2);
    for (int row = 0; row < records->rows(); ++row)
        QCOMPARE(records->text(row, records->columnIndex("员工编号")), employee);
    QCOMPARE(CurrentEmployeeNo::value(), QString("E2"));
    click("Command2");
    typeText(box("Text3"), "重庆");
    click("Command1");
    QTest::mouseClick(control<NavigationBar>(m_form, "Adodc1")->firstButton(), Qt::LeftButton);
    QVERIFY2(rec.shown.size() == 1, qPrintable(rec.lastText()));
    QCOMPARE(m_db->scalar("SELECT 员工编号 FROM zgjl WHERE 培训地点 = '重庆'").toString(), QString("E2"));
}

void TestForm11::chooseInTrainingList(const QString& place)
{
    Form14* list = ScreenRegistry::find<Form14>();
    QVERIFY(list);
    auto* grid = control<DataGrid>(list, "DataGrid1");
    auto* records = control<BoundView>(list, "Adodc1");
    for (int row = 0; row < records->rows(); ++row) {
        if (records->text(row, records->columnIndex("培训地点")) == place) {
            const QModelIndex cell = grid->model()->index(row, grid->viewColumn("培训地点"));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            QCOMPARE(records->currentRow(), row);
            return;
        }
    }
    QFAIL(qPrintable("no training record at " + place));
}

QTEST_MAIN(TestForm11)
#include "tst_form11.moc"
