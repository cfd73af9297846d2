// Employee detail view: showing one employee, switching the open view, and storing nothing typed.
#include "ComboBox.h"
#include "Form8.h"
#include "ScreenRegistry.h"
#include "ScreenTest.h"
#include "TestDatabase.h"
#include "TextArea.h"
#include "TextBox.h"
#include "Typing.h"

#include <QPushButton>
#include <QtTest>

namespace {

} // namespace

// Qt Test calls init and cleanup around every test function, so each test fills its own rows in
// the fixture's database. The tests open the view through Form8::showOnEmployee, fetch it back
// from ScreenRegistry and read its controls by object name.
class TestForm8 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void showsTheEmployee();
    void switchesTheOpenViewAndStoresNothingTyped();
    void emptyNumberShowsNoRow();

private:
    ScreenFixture m_fixture;
};

void TestForm8::init() { QVERIFY(m_fixture.start()); }

void TestForm8::cleanup() { m_fixture.finish(); }

void TestForm8::showsTheEmployee()
{
    m_fixture.db().exec("INSERT INTO dep (部门名称) VALUES ('人事科'), ('财务科')");
    m_fixture.db().addEmployee("A1", "张三");
    // The note is bound as a parameter, so its line break reaches the column as it is; Text12 must
    // give back both lines.
    m_fixture.db().exec("INSERT INTO mang (员工编号, 姓名, 性别, 所在部门, 岗位名称, 最高学历, 出生日期, 备注, e_mile) "
                        "VALUES ('A2', '李四', '女', '财务科', '会计', '本科', '1985-06-07', ?, 'li@example.cn')",
        { "第一行\n第二行" });
    QVERIFY(Form8::showOnEmployee("A2").ok());
    Form8* view = ScreenRegistry::find<Form8>();
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->windowTitle(), QString("人事详细信息"));
    QCOMPARE(box(view, "Text1")->text(), QString("A2"));
    QCOMPARE(box(view, "Text2")->text(), QString("李四"));
    QCOMPARE(combo(view, "Combo1")->text(), QString("女"));
    QCOMPARE(box(view, "Text3")->text(), QString("1985-06-07"));
    QCOMPARE(combo(view, "DataCombo1")->text(), QString("财务科"));
    // The list offers both departments from dep, although only 财务科 belongs to A2.
    QCOMPARE(combo(view, "DataCombo1")->count(), 2);
    QCOMPARE(combo(view, "DataCombo2")->text(), QString("会计"));
    QCOMPARE(combo(view, "Combo4")->text(), QString("本科"));
    QCOMPARE(box(view, "Text10")->text(), QString("li@example.cn"));
    QCOMPARE(control<TextArea>(view, "Text12")->text(), QString("第一行\n第二行"));
    // These two boxes show the stored value without offering a list, so the text checked above
    // cannot come from a list entry.
    QCOMPARE(combo(view, "Combo1")->count(), 0);
    QCOMPARE(combo(view, "Combo4")->count(), 0);
}

void TestForm8::switchesTheOpenViewAndStoresNothingTyped()
{
    m_fixture.db().addEmployee("A1", "张三");
    m_fixture.db().addEmployee("A2", "李四");
    QVERIFY(Form8::showOnEmployee("A1").ok());
    Form8* view = ScreenRegistry::find<Form8>();
    // Typing goes to the end of the text, 张三 plus 改 giving 张三改. Checking this first proves the
    // boxes take input; without it, the check that nothing is stored would prove nothing.
    typeText(box(view, "Text2"), "改");
    QTest::keyClicks(box(view, "Text3"), "1999-09-09");
    QCOMPARE(box(view, "Text2")->text(), QString("张三改"));

    QVERIFY(Form8::showOnEmployee("A2").ok());
    // The second call must reuse the open view, hence the same pointer, and must replace the typed
    // 张三改 with the stored 李四.
    QCOMPARE(ScreenRegistry::find<Form8>(), view);
    QCOMPARE(box(view, "Text1")->text(), QString("A2"));
    QCOMPARE(box(view, "Text2")->text(), QString("李四"));
    typeText(box(view, "Text2"), "改");
    typeText(combo(view, "Combo4")->lineEdit(), "博士");
    QTest::mouseClick(control<QPushButton>(view, "Command1"), Qt::LeftButton);
    QVERIFY(!view->isVisible());

    // addEmployee is given only number and name. ifnull turns NULL into an empty text, so one
    // comparison covers both columns and would reveal a stored 1999-09-09 or 博士.
    const auto rows = m_fixture.db().rows(
        "SELECT 员工编号, 姓名, ifnull(出生日期, ''), ifnull(最高学历, '') FROM mang ORDER BY 员工编号");
    QCOMPARE(rows, (QList<QVariantList> { { "A1", "张三", "", "" }, { "A2", "李四", "", "" } }));
}

void TestForm8::emptyNumberShowsNoRow()
{
    // Until a row has been shown, the education box holds its "专科".
    QVERIFY(Form8::showOnEmployee("").ok());
    Form8* view = ScreenRegistry::find<Form8>();
    QCOMPARE(box(view, "Text1")->text(), QString());
    QCOMPARE(combo(view, "Combo4")->text(), QString("专科"));

    m_fixture.db().exec("INSERT INTO mang (员工编号, 姓名, 最高学历) VALUES ('A1', '张三', '硕士')");
    QVERIFY(Form8::showOnEmployee("A1").ok());
    QCOMPARE(box(view, "Text2")->text(), QString("张三"));
    QCOMPARE(combo(view, "Combo4")->text(), QString("硕士"));

    // Once A1 has been shown, an empty number clears the education box too; it does not bring back
    // 专科.
    QVERIFY(Form8::showOnEmployee("").ok());
    QCOMPARE(box(view, "Text1")->text(), QString());
    QCOMPARE(box(view, "Text2")->text(), QString());
    QCOMPARE(combo(view, "Combo4")->text(), QString());
}

QTEST_MAIN(TestForm8)
#include "tst_form8.moc"
