// Department and post lists: layout, adding and changing names in the cells, deleting, refused
// stores, and the lookup boxes of screens opened afterwards.
#include "BoundView.h"
#include "ComboBox.h"
#include "DataGrid.h"
#include "Form2.h"
#include "Form3.h"
#include "GridTyping.h"
#include "MessageRecorder.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

struct List {
    const char* grid;
    const char* view;
    const char* save;
    const char* remove;
    const char* table;
    const char* column;
    const char* employeeColumn; // the copy of the name an employee holds
};
const List kDepartments { "DataGrid1", "Adodc1", "Command1", "Command2", "dep", "部门名称", "所在部门" };
const List kPosts { "DataGrid2", "Adodc2", "Command5", "Command6", "func", "岗位名称", "岗位名称" };

} // namespace

Q_DECLARE_METATYPE(List)

class TestForm3 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void layoutAsDrawn();
    void saveStoresTheEditAndOpensANewRow_data();
    void saveStoresTheEditAndOpensANewRow();
    void newRowLeftEmptyIsDropped();
    void deleteAtOnce_data();
    void deleteAtOnce();
    void refusedEditIsToldAndKept();
    void nameChangedElsewhereSaysWhatToDo_data();
    void nameChangedElsewhereSaysWhatToDo();
    void longPasteIsStoredWhole_data();
    void longPasteIsStoredWhole();
    void lookupBoxesOfLaterScreensShowTheNames();

private:
    void open();
    void addLists(const List& list, const QStringList& names);
    QStringList stored(const List& list);
    DataGrid* grid(const List& list) const { return m_form->findChild<DataGrid*>(list.grid); }
    BoundView* view(const List& list) const { return m_form->findChild<BoundView*>(list.view); }
    void click(const char* name) const
    {
        QTest::mouseClick(m_form->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    }

    ScreenFixture m_fixture;
    QPointer<Form3> m_form;
};

void TestForm3::init() { QVERIFY(m_fixture.start()); }

void TestForm3::cleanup() { m_fixture.finish(); }

void TestForm3::open()
{
    Form3::showScreen();
    m_form = ScreenRegistry::find<Form3>();
    QVERIFY(m_form);
    QVERIFY(activate(m_form));
}

void TestForm3::addLists(const List& list, const QStringList& names)
{
    for (const QString& name : names)
        m_fixture.db().exec(QString("INSERT INTO %1 (%2) VALUES (?)").arg(list.table, list.column), { name });
}

QStringList TestForm3::stored(const List& list)
{
    QStringList names;
    for (const QVariantList& row :
        m_fixture.db().rows(QString("SELECT %1 FROM %2 ORDER BY rowid").arg(list.column, list.table)))
        names << (row.first().isNull() ? QString("<null>") : row.first().toString());
    return names;
}

void TestForm3::layoutAsDrawn()
{
    addLists(kDepartments, { "人事科" });
    open();
    QCOMPARE(m_form->windowTitle(), QString("配置表"));
    QCOMPARE(m_form->findChild<QGroupBox*>("Frame1")->title(), QString(" 部门名称配置 "));
    QCOMPARE(m_form->findChild<QGroupBox*>("Frame2")->title(), QString(" 岗位名称配置 "));
    auto* label = m_form->findChild<QLabel*>("Label1");
    QCOMPARE(label->text(), QString("增加及修改请直接在栏目中进行。"));
    QVERIFY(label->height() > 5 * label->width()); // the characters stand one below the other
    QVERIFY(label->geometry().left() > m_form->findChild<QGroupBox*>("Frame1")->geometry().right());
    QVERIFY(label->geometry().right() < m_form->findChild<QGroupBox*>("Frame2")->geometry().left());
    auto* ok = m_form->findChild<QPushButton*>("Command7");
    QCOMPARE(ok->text(), QString("确定"));
    QCOMPARE(ok->font().pointSizeF(), 10.5);
    QVERIFY(ok->height() > m_form->findChild<QPushButton*>("Command1")->height());
    QVERIFY(qAbs(ok->geometry().center().x() - m_form->rect().center().x()) <= 2);
    for (const List& list : { kDepartments, kPosts }) {
        new QAbstractItemModelTester(view(list), QAbstractItemModelTester::FailureReportingMode::QtTest, m_form);
        QCOMPARE(grid(list)->model()->headerData(grid(list)->viewColumn(list.column), Qt::Horizontal).toString(),
            QString(list.column));
    }
    QCOMPARE(grid(kDepartments)->model()->rowCount(), 1);
}

void TestForm3::saveStoresTheEditAndOpensANewRow_data()
{
    QTest::addColumn<List>("list");
    QTest::newRow("departments") << kDepartments;
    QTest::newRow("posts") << kPosts;
}

void TestForm3::saveStoresTheEditAndOpensANewRow()
{
    QFETCH(List, list);
    addLists(list, { "甲", "乙" });
    MessageRecorder rec;
    open();
    QVERIFY(typeInCell(grid(list), 1, list.column, "丙'科%"));
    click(list.save);
    QCOMPARE(stored(list), (QStringList { "甲", "丙'科%" }));
    QCOMPARE(view(list)->rows(), 3);
    QVERIFY(view(list)->isNewRow(view(list)->currentRow()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid(list))); // ready for the name
    const QString outsideGbk = QString::fromUcs4(U"新\U00020000名\U0001F600");
    QVERIFY(typeInCell(grid(list), 2, list.column, outsideGbk));
    click("Command7");
    QVERIFY(rec.shown.isEmpty());
    QVERIFY(ScreenRegistry::isClosed(m_form));
    QCOMPARE(stored(list), (QStringList { "甲", "丙'科%", outsideGbk }));
}

// A row added and left empty is not stored: the list gets no blank name.
void TestForm3::newRowLeftEmptyIsDropped()
{
    addLists(kDepartments, { "甲" });
    MessageRecorder rec;
    open();
    click("Command1");
    click("Command1");
    QCOMPARE(view(kDepartments)->rows(), 2);
    clickCell(grid(kDepartments), 0, "部门名称");
    QCOMPARE(view(kDepartments)->rows(), 1);
    click("Command1");
    click("Command7");
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(stored(kDepartments), QStringList { "甲" });
}

void TestForm3::deleteAtOnce_data()
{
    QTest::addColumn<List>("list");
    QTest::addColumn<int>("names");
    QTest::newRow("a department") << kDepartments << 2;
    QTest::newRow("a post") << kPosts << 2;
    QTest::newRow("empty department list") << kDepartments << 0;
    QTest::newRow("empty post list") << kPosts << 0;
}

void TestForm3::deleteAtOnce()
{
    QFETCH(List, list);
    QFETCH(int, names);
    m_fixture.db().addEmployee("E1", "张三");
    m_fixture.db().exec(QString("UPDATE mang SET %1 = '乙'").arg(list.employeeColumn));
    addLists(list, QStringList { "甲", "乙" }.mid(0, names));
    MessageRecorder rec;
    open();
    if (names > 0)
        clickCell(grid(list), 1, list.column);
    click(list.remove);
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(stored(list), QStringList { "甲" }.mid(0, names > 0 ? 1 : 0));
    // The employee keeps the name it holds.
    QCOMPARE(m_fixture.db().scalar(QString("SELECT %1 FROM mang").arg(list.employeeColumn)).toString(), QString("乙"));
}

void TestForm3::refusedEditIsToldAndKept()
{
    addLists(kPosts, { "甲" });
    QVERIFY(m_fixture.db().refuseChanges("func", "UPDATE", "refused by test"));
    MessageRecorder rec;
    open();
    QVERIFY(typeInCell(grid(kPosts), 0, "岗位名称", "乙"));
    click("Command5");
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY(rec.lastText().contains("refused by test"));
    // the refusal's own words, not where in the database it was raised
    QVERIFY2(!rec.lastText().contains("ERROR") && !rec.lastText().contains("CONTEXT"), qPrintable(rec.lastText()));
    QCOMPARE(view(kPosts)->rows(), 1);
    QCOMPARE(view(kPosts)->currentText("岗位名称"), QString("乙"));
    click("Command7");
    QCOMPARE(rec.shown.size(), 2);
    QVERIFY(!ScreenRegistry::isClosed(m_form));
    QCOMPARE(view(kPosts)->currentText("岗位名称"), QString("乙"));
    QCOMPARE(stored(kPosts), QStringList { "甲" });
}

void TestForm3::nameChangedElsewhereSaysWhatToDo_data() { saveStoresTheEditAndOpensANewRow_data(); }

// "确定" would store the refused name again: the refusal points at the close button, and the
// screen opened again shows the name as it is now.
void TestForm3::nameChangedElsewhereSaysWhatToDo()
{
    QFETCH(List, list);
    addLists(list, { "甲" });
    MessageRecorder rec;
    open();
    QVERIFY(m_fixture.db().exec(QString("UPDATE %1 SET %2 = '丁'").arg(list.table, list.column)));
    QVERIFY(typeInCell(grid(list), 0, list.column, "乙"));
    click(list.save);
    QCOMPARE(rec.shown.size(), 1);
    QVERIFY2(rec.lastText().contains("已在别处被修改") && rec.lastText().contains("关闭按钮")
            && rec.lastText().contains("“配置管理”"),
        qPrintable(rec.lastText()));
    QCOMPARE(view(list)->currentText(list.column), QString("乙"));
    m_form->close();
    QVERIFY(ScreenRegistry::isClosed(m_form));
    open();
    QCOMPARE(view(list)->currentText(list.column), QString("丁"));
    QCOMPARE(stored(list), QStringList { "丁" });
    QCOMPARE(rec.shown.size(), 1);
}

void TestForm3::longPasteIsStoredWhole_data() { saveStoresTheEditAndOpensANewRow_data(); }

// A cell's editor stopped at 32 767 characters, cutting the paste without a word.
void TestForm3::longPasteIsStoredWhole()
{
    QFETCH(List, list);
    addLists(list, { "甲" });
    MessageRecorder rec;
    open();
    const QString pasted = QString(20000, QChar(0x79D1)) + QString(20000, 'x');
    QVERIFY(pasteInCell(grid(list), 0, list.column, pasted));
    QCOMPARE(view(list)->currentText(list.column), pasted);
    click("Command7");
    QVERIFY(rec.shown.isEmpty());
    QCOMPARE(stored(list), QStringList { pasted });
}

void TestForm3::lookupBoxesOfLaterScreensShowTheNames()
{
    addLists(kDepartments, { "人事科" });
    addLists(kPosts, { "科员" });
    MessageRecorder rec;
    Form2::showForNewEmployee();
    QPointer<Form2> before = ScreenRegistry::find<Form2>();
    QVERIFY(before);
    auto items = [](ComboBox* box) {
        QStringList all;
        for (int i = 0; i < box->count(); ++i)
            all << box->itemText(i);
        return all;
    };
    QCOMPARE(items(before->findChild<ComboBox*>("DataCombo1")), QStringList { "人事科" });

    open();
    QVERIFY(typeInCell(grid(kDepartments), 0, "部门名称", "组织科"));
    click("Command1");
    QVERIFY(typeInCell(grid(kDepartments), 1, "部门名称", "财务科"));
    QVERIFY(typeInCell(grid(kPosts), 0, "岗位名称", "主任"));
    click("Command7");
    QVERIFY(rec.shown.isEmpty());

    // The open record form keeps the lists it read; one opened afterwards reads the new names.
    QCOMPARE(items(before->findChild<ComboBox*>("DataCombo1")), QStringList { "人事科" });
    QCOMPARE(items(before->findChild<ComboBox*>("DataCombo2")), QStringList { "科员" });
    before->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Form2::showForNewEmployee();
    Form2* after = ScreenRegistry::find<Form2>();
    QVERIFY(after);
    QCOMPARE(items(after->findChild<ComboBox*>("DataCombo1")), (QStringList { "组织科", "财务科" }));
    QCOMPARE(items(after->findChild<ComboBox*>("DataCombo2")), QStringList { "主任" });
}

QTEST_MAIN(TestForm3)
#include "tst_form3.moc"
