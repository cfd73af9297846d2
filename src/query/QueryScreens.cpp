#include "QueryScreens.h"

#include "Form11.h"
#include "Form6.h"
#include "Form7.h"
#include "Form8.h"
#include "Schema.h"

namespace QueryScreens {

namespace {

QueryScreenConfig common()
{
    QueryScreenConfig config;
    config.birthFrom = config.joinedFrom = QStringLiteral("1/1/1980");
    config.birthTo = config.joinedTo = QStringLiteral("1/1/1997");
    config.heading = true;
    return config;
}

} // namespace

QueryScreenConfig personnel()
{
    QueryScreenConfig config = common();
    config.objectName = QStringLiteral("Form4");
    config.caption = QStringLiteral("人事信息查询");
    config.widthTwips = 9945;
    config.heightTwips = 7125;
    config.baseSource = QStringLiteral("select * from mang");
    config.allRowsSource = QStringLiteral("select * From mang ");
    config.gridColumns = Schema::employeeColumns();
    config.birthFrom = config.birthTo = config.joinedFrom = config.joinedTo = QString();
    config.nameButton = QStringLiteral("Command15");
    config.refreshButton = QStringLiteral("Command4");
    config.detailButton = QStringLiteral("Command1");
    config.printButton = QStringLiteral("Command3");
    config.showDetail = [](const QString& employeeNo) { return Form8::showOnEmployee(employeeNo); };
    // The staging tells its own failures.
    config.print = [](const QueryCondition& query) {
        Form6::showForSelection(query);
        return Status::success();
    };
    return config;
}

QueryScreenConfig wages()
{
    QueryScreenConfig config = common();
    config.objectName = QStringLiteral("Form9");
    config.caption = QStringLiteral("查询工资信息");
    config.widthTwips = 9930;
    config.heightTwips = 7125;
    config.baseSource = QStringLiteral("select * from gztj");
    config.allRowsSource = QStringLiteral("select * From gztj ");
    config.joinsEmployees = true;
    // The subtotal column is spelled with U+7A05.
    config.gridColumns = { QStringLiteral("员工编号"), QStringLiteral("姓名"), QStringLiteral("编号"),
        QStringLiteral("底薪"), QStringLiteral("补贴"), QStringLiteral("奖金"), QStringLiteral("加班费"),
        QStringLiteral("房贴"), QStringLiteral("养老金"), QStringLiteral("医疗保险"), QStringLiteral("住房公积金"),
        QStringLiteral("\u7A05前小计"), QStringLiteral("计发时间") };
    config.nameButton = QStringLiteral("Command1");
    config.refreshButton = QStringLiteral("Command4");
    config.detailButton = QStringLiteral("Command3");
    config.showDetail = [](const QString& employeeNo) { return Form7::showOnEmployee(employeeNo); };
    return config;
}

QueryScreenConfig training()
{
    QueryScreenConfig config = common();
    config.objectName = QStringLiteral("Form13");
    config.caption = QStringLiteral("人事培训");
    config.widthTwips = 9720;
    config.heightTwips = 6870;
    config.baseSource = QStringLiteral("select * from zgjlcj");
    config.allRowsSource = QStringLiteral("select * From zgjlcj ");
    config.joinsEmployees = true;
    config.gridColumns = { QStringLiteral("员工编号"), QStringLiteral("姓名"), QStringLiteral("性别"),
        QStringLiteral("起始日期"), QStringLiteral("终止日期"), QStringLiteral("培训地点"), QStringLiteral("培训内容"),
        QStringLiteral("费用方式"), QStringLiteral("费用金额") };
    config.heading = false;
    config.nameButton = QStringLiteral("Command4");
    config.refreshButton = QStringLiteral("Command1");
    config.detailButton = QStringLiteral("Command3");
    // The training form sets CurrentEmployeeNo, points both its views and tells its own failures.
    config.showDetail = [](const QString& employeeNo) {
        Form11::showOnEmployee(employeeNo);
        return Status::success();
    };
    return config;
}

} // namespace QueryScreens
