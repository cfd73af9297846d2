// The main window: menu bar, ending the program, and one instance per screen.
#include "BoundView.h"
#include "CurrentEmployeeNo.h"
#include "DataGrid.h"
#include "Form1.h"
#include "Form11.h"
#include "Form14.h"
#include "Form16.h"
#include "Form17.h"
#include "Form2.h"
#include "FrmMain.h"
#include "LockWait.h"
#include "MessageRecorder.h"
#include "Program.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TextBox.h"
#include "Typing.h"
#include "frmgz.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

// A screen of its own, so that the registry is tested apart from the real screens.
class SampleScreen : public QWidget {
    Q_OBJECT
public:
    SampleScreen()
    {
        ++created;
        box = new QLineEdit(this);
    }
    ~SampleScreen() override { ++destroyed; }
    QLineEdit* box;
    static inline int created = 0;
    static inline int destroyed = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closedByFrame;
        QWidget::closeEvent(event);
    }

public:
    static inline int closedByFrame = 0;
};

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { closeAllWindows(); }
    void menuBarInOrder();
    void menuItems_data();
    void menuItems();
    void quitEndsAtOnceWithoutClosingSteps();
    void closingMainWindowLeavesScreensOpen();
    void eachScreenOnce();
    void menuOpensScreens_data();
    void menuOpensScreens();
    void listModeFollowsMenu();
    void trainingListModeFollowsMenu();
    void trainingWorkFromTheMenu();
    void windowLooks();
    void screenOpenedUnderALongLockSaysSoAndReadsLater_data();
    void screenOpenedUnderALongLockSaysSoAndReadsLater();
};

void TestMainWindow::menuBarInOrder()
{
    FrmMain window;
    QStringList names, captions;
    for (QAction* action : window.menuBar()->actions()) {
        names << action->objectName();
        captions << action->text();
        QVERIFY(action->isEnabled() && action->isVisible());
        QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(names, (QStringList { "xitong", "renshi", "laozi", "jiaoyupeixun", "mnutuichu" }));
    QCOMPARE(captions, (QStringList { "系统管理", "人事档案管理", "工资管理", "人事培训", "退出系统" }));
    QVERIFY(!window.menuBar()->actions().last()->menu());
}

void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("xitong") << "xitong"
                            << QStringList { "munyonghu:用户管理", "mnupeizhi:配置管理", "munshujubeifen:数据备份",
                                   "munshujuhf:数据恢复", "munchushihua:系统初始化" };
    QTest::newRow("renshi") << "renshi"
                            << QStringList { "mnudanganzengjia:增加员工", "mnudanganxiugai:修改信息",
                                   "mnudanganshanchu:删除员工", "mnudanganchaxun:查询信息", "mnudayindangan:档案打印" };
    QTest::newRow("laozi") << "laozi"
                           << QStringList { "afdafds:管理工资信息", "mnulaozijifa:计发工资信息",
                                  "mnulaozichaxun:查询工资信息", "mnudayinlaozi:工资信息打印" };
    QTest::newRow("jiaoyupeixun") << "jiaoyupeixun"
                                  << QStringList { "munpeixunluru:培训信息录入", "munpeixunmodi:培训信息修改",
                                         "munpeixundel:培训信息删除", "munpeixunchaxun:培训信息查询",
                                         "mundayinlvlibiao:职工履历表打印" };
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    FrmMain window;
    auto* dropDown = window.findChild<QMenu*>(menu);
    QVERIFY(dropDown);
    QStringList actual;
    for (QAction* action : dropDown->actions()) {
        actual << action->objectName() + ":" + action->text();
        QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(actual, items);
}

void TestMainWindow::quitEndsAtOnceWithoutClosingSteps()
{
    int ended = -1;
    Program::setEndHandlerForTesting([&](int code) { ended = code; });
    auto* window = FrmMain::showMainWindow();
    ScreenRegistry::show<SampleScreen>();
    SampleScreen::closedByFrame = 0;
    auto* quit = window->findChild<QAction*>("mnutuichu");
    QVERIFY(quit);
    quit->trigger();
    QCOMPARE(ended, 0);
    QCOMPARE(SampleScreen::closedByFrame, 0);
    Program::setEndHandlerForTesting({});
}

void TestMainWindow::closingMainWindowLeavesScreensOpen()
{
    auto* window = FrmMain::showMainWindow();
    auto* screen = ScreenRegistry::show<SampleScreen>();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ScreenRegistry::find<FrmMain>());
    QCOMPARE(ScreenRegistry::find<SampleScreen>(), screen);
    QVERIFY(screen->isVisible());
}

void TestMainWindow::eachScreenOnce()
{
    SampleScreen::created = 0;
    auto* first = ScreenRegistry::show<SampleScreen>();
    first->box->setText("kept");
    auto* again = ScreenRegistry::show<SampleScreen>();
    QCOMPARE(again, first);
    QCOMPARE(again->box->text(), QString("kept"));
    QCOMPARE(SampleScreen::created, 1);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ScreenRegistry::find<SampleScreen>());
    auto* fresh = ScreenRegistry::show<SampleScreen>();
    QCOMPARE(SampleScreen::created, 2);
    QCOMPARE(fresh->box->text(), QString());
}

void TestMainWindow::windowLooks()
{
    FrmMain window;
    QCOMPARE(window.windowTitle(), QString("事业单位人事管理系统"));
    window.show();
    const QImage shot = window.centralWidget()->grab().toImage();
    QVERIFY(!shot.isNull());
    QCOMPARE(window.centralWidget()->size(), QSize(776, 547));
}

void TestMainWindow::menuOpensScreens_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("title");
    QTest::newRow("增加员工") << "mnudanganzengjia"
                              << "Form2"
                              << "人事信息表";
    QTest::newRow("修改信息") << "mnudanganxiugai"
                              << "Form1"
                              << "人事档案清单";
    QTest::newRow("删除员工") << "mnudanganshanchu"
                              << "Form1"
                              << "人事档案清单";
    QTest::newRow("管理工资信息") << "afdafds"
                                  << "frmgz"
                                  << " ";
    QTest::newRow("计发工资信息") << "mnulaozijifa"
                                  << "Form16"
                                  << "Form16";
    QTest::newRow("档案打印") << "mnudayindangan"
                              << "Form5"
                              << "打印全部人员";
    QTest::newRow("工资信息打印") << "mnudayinlaozi"
                                  << "DataReport5"
                                  << "DataReport5";
    QTest::newRow("职工履历表打印") << "mundayinlvlibiao"
                                    << "DataReport6"
                                    << "DataReport6";
    QTest::newRow("用户管理") << "munyonghu"
                              << "Form10"
                              << "用户管理";
    QTest::newRow("配置管理") << "mnupeizhi"
                              << "Form3"
                              << "配置表";
    QTest::newRow("培训信息录入") << "munpeixunluru"
                                  << "Form17"
                                  << "基本信息";
    QTest::newRow("培训信息修改") << "munpeixunmodi"
                                  << "Form14"
                                  << "培训";
    QTest::newRow("培训信息删除") << "munpeixundel"
                                  << "Form14"
                                  << "培训";
    QTest::newRow("查询信息") << "mnudanganchaxun"
                              << "Form4"
                              << "人事信息查询";
    QTest::newRow("查询工资信息") << "mnulaozichaxun"
                                  << "Form9"
                                  << "查询工资信息";
    QTest::newRow("培训信息查询") << "munpeixunchaxun"
                                  << "Form13"
                                  << "人事培训";
}

void TestMainWindow::menuOpensScreens()
{
    QFETCH(QString, item);
    QFETCH(QString, screen);
    QFETCH(QString, title);
    TestDatabase db;
    auto* window = FrmMain::showMainWindow();
    window->findChild<QAction*>(item)->trigger();
    window->findChild<QAction*>(item)->trigger(); // a second time: the same window
    QWidgetList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == screen && w->isVisible())
            shown << w;
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->windowTitle(), title);
    QVERIFY(shown.first()->parentWidget() == nullptr); // a window of its own, not a child of the main window
}

void TestMainWindow::listModeFollowsMenu()
{
    TestDatabase db;
    auto* window = FrmMain::showMainWindow();
    window->findChild<QAction*>("mnudanganshanchu")->trigger();
    auto* list = ScreenRegistry::find<Form1>();
    QVERIFY(list);
    auto* modify = list->findChild<QPushButton*>("Command2");
    auto* remove = list->findChild<QPushButton*>("Command1");
    QVERIFY(!modify->isVisible() && remove->isVisible());
    window->findChild<QAction*>("mnudanganxiugai")->trigger();
    QCOMPARE(ScreenRegistry::find<Form1>(), list);
    QVERIFY(modify->isVisible() && !remove->isVisible());
}

void TestMainWindow::trainingListModeFollowsMenu()
{
    TestDatabase db;
    auto* window = FrmMain::showMainWindow();
    window->findChild<QAction*>("munpeixundel")->trigger();
    auto* list = ScreenRegistry::find<Form14>();
    QVERIFY(list && list->isVisible());
    auto* modify = list->findChild<QPushButton*>("Command2");
    auto* remove = list->findChild<QPushButton*>("Command1");
    QVERIFY(!modify->isVisible() && remove->isVisible());
    window->findChild<QAction*>("munpeixunmodi")->trigger();
    QCOMPARE(ScreenRegistry::find<Form14>(), list);
    QVERIFY(modify->isVisible() && !remove->isVisible());
    window->findChild<QAction*>("munpeixundel")->trigger();
    QVERIFY(!modify->isVisible() && remove->isVisible());
}

// A clerk's round: pick an employee, add two records, pick another and add one, change one
// through the list, delete one, and see the list follow when the training form closes.
void TestMainWindow::trainingWorkFromTheMenu()
{
    TestDatabase db;
    db.addEmployee("E1", "张三");
    db.addEmployee("E2", "李四");
    MessageRecorder rec;
    auto* window = FrmMain::showMainWindow();
    auto menu = [window](const char* item) { window->findChild<QAction*>(item)->trigger(); };
    auto click = [](QWidget* screen, const char* button) {
        QTest::mouseClick(screen->findChild<QPushButton*>(button), Qt::LeftButton);
    };
    auto chooseRow = [](QWidget* screen, int row) {
        auto* grid = screen->findChild<DataGrid*>("DataGrid1");
        const QModelIndex cell = grid->model()->index(row, grid->viewColumn("员工编号"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    };
    auto addRecord = [&](const QString& place) {
        Form11* form = ScreenRegistry::find<Form11>();
        click(form, "Command2");
        typeText(form->findChild<TextBox*>("Text3"), place);
        click(form, "Command1");
    };

    menu("munpeixunluru");
    auto* picker = ScreenRegistry::find<Form17>();
    chooseRow(picker, 0);
    click(picker, "Command1");
    addRecord("北京");
    addRecord("上海");
    menu("munpeixunmodi");
    auto* list = ScreenRegistry::find<Form14>();
    QCOMPARE(list->findChild<DataGrid*>("DataGrid1")->model()->rowCount(), 2);

    chooseRow(picker, 1);
    click(picker, "Command1");
    QCOMPARE(CurrentEmployeeNo::value(), QString("E2"));
    addRecord("广州");
    ScreenRegistry::find<Form11>()->close();
    QCOMPARE(list->findChild<DataGrid*>("DataGrid1")->model()->rowCount(), 3);

    chooseRow(list, 1);
    click(list, "Command2");
    Form11* form = ScreenRegistry::find<Form11>();
    QCOMPARE(CurrentEmployeeNo::value(), QString("E1"));
    QCOMPARE(form->findChild<BoundView*>("Adodc1")->rows(), 2);
    TextBox* content = form->findChild<TextBox*>("Text5");
    typeText(content, "公费");
    click(form, "Command1");
    form->close();
    auto* grid = list->findChild<DataGrid*>("DataGrid1");
    QCOMPARE(grid->model()->index(0, grid->viewColumn("费用方式")).data().toString(), QString("公费"));

    menu("munpeixundel");
    chooseRow(list, 1);
    click(list, "Command1");
    QCOMPARE(db.rows("SELECT 员工编号, 培训地点, ifnull(费用方式, '') FROM zgjl ORDER BY id"),
        (QList<QVariantList> { { "E1", "北京", "公费" }, { "E2", "广州", "" } }));
    QVERIFY(rec.shown.isEmpty());
}

void TestMainWindow::screenOpenedUnderALongLockSaysSoAndReadsLater_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("view"); // one whose rows the screen shows
    QTest::newRow("修改信息") << "mnudanganxiugai"
                              << "Form1"
                              << "Adodc1";
    QTest::newRow("增加员工: the department list") << "mnudanganzengjia"
                                                   << "Form2"
                                                   << "Adodc2";
    QTest::newRow("管理工资信息") << "afdafds"
                                  << "frmgz"
                                  << "datPrimaryRS";
    QTest::newRow("计发工资信息") << "mnulaozijifa"
                                  << "Form16"
                                  << "Adodc1";
    QTest::newRow("用户管理") << "munyonghu"
                              << "Form10"
                              << "Adodc1";
    QTest::newRow("配置管理") << "mnupeizhi"
                              << "Form3"
                              << "Adodc2";
    QTest::newRow("培训信息录入") << "munpeixunluru"
                                  << "Form17"
                                  << "Adodc1";
    QTest::newRow("培训信息修改") << "munpeixunmodi"
                                  << "Form14"
                                  << "Adodc2";
    QTest::newRow("查询信息") << "mnudanganchaxun"
                              << "Form4"
                              << "Adodc3";
    QTest::newRow("培训信息查询") << "munpeixunchaxun"
                                  << "Form13"
                                  << "Adodc1";
}

// Another program holds the database longer than the lock wait: the screen says the database is
// busy instead of opening empty and silent, and reads its rows when the clerk comes back to it.
void TestMainWindow::screenOpenedUnderALongLockSaysSoAndReadsLater()
{
    QFETCH(QString, item);
    QFETCH(QString, screen);
    QFETCH(QString, view);
    TestDatabase db;
    db.addEmployee("E1", "张三");
    QVERIFY(db.exec("INSERT INTO zgjl (员工编号, 培训地点) VALUES ('E1', '上海')"));
    QVERIFY(db.exec("INSERT INTO gz (员工编号, 底薪) VALUES ('E1', 100)"));
    QVERIFY(db.exec("INSERT INTO dep VALUES ('办公室')"));
    QVERIFY(db.exec("INSERT INTO func VALUES ('科长')"));
    QVERIFY(db.exec("INSERT INTO [user] ([user], pass) VALUES ('clerk', 'x')"));
    const std::chrono::milliseconds usual = LockWait::limit();
    LockWait::setLimit(std::chrono::milliseconds(200));
    MessageRecorder rec;
    auto* window = FrmMain::showMainWindow();
    QVERIFY(db.holdEveryoneOff());
    window->findChild<QAction*>(item)->trigger();
    QWidget* opened = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == screen && w->isVisible())
            opened = w;
    QVERIFY(opened);
    auto* rows = opened->findChild<BoundView*>(view);
    QVERIFY(rows);
    QTRY_COMPARE(rec.shown.size(), 1);
    QVERIFY2(rec.lastText().contains(db.onServer() ? "另一位用户" : "正被另一个程序使用"), qPrintable(rec.lastText()));
    QVERIFY2(rec.lastText().endsWith("回到这个窗口时将重新读取数据。"), qPrintable(rec.lastText()));
    QCOMPARE(rows->rows(), 0);
    QVERIFY(db.exec("ROLLBACK"));
    QVERIFY(window->isVisible());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(rows->rows(), 0); // not read behind the clerk's back
    opened->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(opened));
    QTRY_VERIFY(rows->rows() > 0);
    QCOMPARE(rec.shown.size(), 1);
    if (screen == "Form2") { // a new employee was asked for: never the first one shown to be typed over
        auto* record = opened->findChild<BoundView*>("Adodc1");
        QTRY_VERIFY(record->isNewRow(record->currentRow()));
    }
    LockWait::setLimit(usual);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
