/*
 * Builds the main window: a painted backdrop under a menu bar. The menus are described as plain
 * data by menus(), and buildMenu turns that list into Qt menus and connects each entry's action,
 * so a new entry needs only a line in the list. The actions call static functions of the screens
 * and commands, and the window keeps no pointer to what they open. Leaving the program is a
 * separate entry placed on the bar itself.
 */
#include "FrmMain.h"

#include "DatabaseCommands.h"
#include "Fonts.h"
#include "Form1.h"
#include "Form10.h"
#include "Form13.h"
#include "Form14.h"
#include "Form16.h"
#include "Form17.h"
#include "Form2.h"
#include "Form3.h"
#include "Form4.h"
#include "Form5.h"
#include "Form9.h"
#include "Program.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"
#include "Twips.h"
#include "frmgz.h"

#include <QMenuBar>
#include <QPainter>

#include <functional>

namespace {

// The client area: the background colour with the picture drawn unscaled from the top left.
class Backdrop : public QWidget {
public:
    // The picture is loaded here, once, so the shell resources must be registered before a
    // Backdrop is made; the FrmMain constructor sees to that.
    explicit Backdrop(QWidget* parent)
        : QWidget(parent)
        , m_picture(QStringLiteral(":/shell/background.jpg"))
    {
        setObjectName("background");
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Fills the whole area first: the picture keeps its own size, and the colour shows
        // wherever the window is larger or the picture could not be loaded.
        painter.fillRect(rect(), colourFromBgr(0x00FF8080));
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

// One entry of a drop-down menu. name becomes the object name of its QAction, by which it can be
// found; caption is what the user sees.
struct MenuItem {
    const char* name;
    QString caption;
    std::function<void()> action; // empty: the screen is not part of the program yet
};

// One drop-down menu with its entries in the order shown.
struct Menu {
    const char* name;
    QString caption;
    QList<MenuItem> items;
};

// The order here is the order on the bar. The lambdas capture nothing, so their copies in the
// connections stay valid after this list is gone. The numbers given to showReport choose the
// listing to preview.
QList<Menu> menus()
{
    return {
        { "xitong", QStringLiteral("系统管理"),
            { { "munyonghu", QStringLiteral("用户管理"), [] { Form10::showScreen(); } },
                { "mnupeizhi", QStringLiteral("配置管理"), [] { Form3::showScreen(); } },
                { "munshujubeifen", QStringLiteral("数据备份"), [] { DatabaseCommands::backUp(nullptr); } },
                { "munshujuhf", QStringLiteral("数据恢复"), [] { DatabaseCommands::restore(nullptr); } },
                { "munchushihua", QStringLiteral("系统初始化"), [] { DatabaseCommands::initialize(nullptr); } } } },
        { "renshi", QStringLiteral("人事档案管理"),
            { { "mnudanganzengjia", QStringLiteral("增加员工"), [] { Form2::showForNewEmployee(); } },
                { "mnudanganxiugai", QStringLiteral("修改信息"), [] { Form1::showForModify(); } },
                { "mnudanganshanchu", QStringLiteral("删除员工"), [] { Form1::showForDelete(); } },
                { "mnudanganchaxun", QStringLiteral("查询信息"), [] { Form4::showScreen(); } },
                { "mnudayindangan", QStringLiteral("档案打印"), [] { Form5::showScreen(); } } } },
        { "laozi", QStringLiteral("工资管理"),
            { { "afdafds", QStringLiteral("管理工资信息"), [] { frmgz::showScreen(); } },
                { "mnulaozijifa", QStringLiteral("计发工资信息"), [] { Form16::showScreen(); } },
                { "mnulaozichaxun", QStringLiteral("查询工资信息"), [] { Form9::showScreen(); } },
                { "mnudayinlaozi", QStringLiteral("工资信息打印"), [] { Reports::ReportPreview::showReport(5); } } } },
        { "jiaoyupeixun", QStringLiteral("人事培训"),
            { { "munpeixunluru", QStringLiteral("培训信息录入"), [] { Form17::showScreen(); } },
                { "munpeixunmodi", QStringLiteral("培训信息修改"), [] { Form14::showForModify(); } },
                { "munpeixundel", QStringLiteral("培训信息删除"), [] { Form14::showForDelete(); } },
                { "munpeixunchaxun", QStringLiteral("培训信息查询"), [] { Form13::showScreen(); } },
                { "mundayinlvlibiao", QStringLiteral("职工履历表打印"),
                    [] { Reports::ReportPreview::showReport(6); } } } },
    };
}

} // namespace

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares a function that has to be
// found at global scope.
static void loadShellResources() { Q_INIT_RESOURCE(shell); }

FrmMain::FrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    // Has to come before the Backdrop, which reads its picture from these resources.
    loadShellResources(); // the resources live in a static library
    setObjectName("FrmMain");
    setWindowTitle(QStringLiteral("事业单位人事管理系统"));
    setCentralWidget(new Backdrop(this));
    // Filled before the window is sized, since the height of the finished menu bar is added to
    // that of the client area.
    buildMenu();
    // The client area is the part below the menu bar.
    resize(twipsToPixels(11640), twipsToPixels(8205) + menuBar()->sizeHint().height());
}

void FrmMain::buildMenu()
{
    QMenuBar* bar = menuBar();
    // The temporary list lives until the loop ends, so the references into it hold throughout.
    for (const Menu& menu : menus()) {
        QMenu* dropDown = bar->addMenu(menu.caption);
        dropDown->setObjectName(menu.name);
        // The menu and the action that stands for it on the bar are separate objects; both get the
        // name, so a search for either kind finds it.
        dropDown->menuAction()->setObjectName(menu.name);
        for (const MenuItem& item : menu.items) {
            QAction* action = dropDown->addAction(item.caption);
            action->setObjectName(item.name);
            // An entry without an action still appears but does nothing when chosen. Naming this
            // window as the context ends the connection when the window is destroyed.
            if (item.action)
                connect(action, &QAction::triggered, this, item.action);
        }
    }
    // An action directly on the bar has no drop-down, so one click triggers it.
    QAction* quit = bar->addAction(QStringLiteral("退出系统"));
    quit->setObjectName("mnutuichu");
    connect(quit, &QAction::triggered, this, &FrmMain::onMnutuichuTriggered);
}

// Ends with exit code 0 without asking first; open screens are not closed one by one on the way
// out.
void FrmMain::onMnutuichuTriggered() { Program::end(0); }

FrmMain* FrmMain::showMainWindow() { return ScreenRegistry::show<FrmMain>(); }
