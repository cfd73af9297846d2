#include "ReportDefinition.h"

#include <QStringList>

namespace Reports {

namespace {

constexpr int kRowHeight = 240; // labels and fields of the detail bands

Control label(const QString& text, int left, int top, int width, int height = kRowHeight)
{
    Control c;
    c.kind = ControlKind::Label;
    c.text = text;
    c.box = { left, top, width, height };
    return c;
}

Control field(const QString& column, const QString& heading, int left, int top, int width, int height = kRowHeight)
{
    Control c;
    c.kind = ControlKind::Field;
    c.column = column;
    c.heading = heading;
    c.box = { left, top, width, height };
    return c;
}

Control line(int left, int top, int length)
{
    Control c;
    c.kind = ControlKind::Line;
    c.box = { left, top, length, 0 };
    return c;
}

Control title(const QString& text, Box box, Align align)
{
    Control c = label(text, box.left, box.top, box.width, box.height);
    c.align = align;
    c.ownFont = true;
    c.font.pointSize = 12;
    c.font.bold = true;
    return c;
}

// One label and the field it names, with the label's text (without the colon) as heading.
void pair(QList<Control>& controls, const QString& text, int labelLeft, int labelWidth, const QString& column,
    int fieldLeft, int fieldWidth, int top)
{
    controls << label(text, labelLeft, top, labelWidth);
    QString heading = text;
    if (heading.endsWith(':'))
        heading.chop(1);
    controls << field(column, heading, fieldLeft, top, fieldWidth);
}

// The four page-footer labels; x holds the four lefts, lastWidth the width of the date label.
QList<Control> pageFooter(std::array<int, 4> x, int lastWidth, int top = 0)
{
    return { label(QStringLiteral("合计%P页,"), x[0], top, 1125), label(QStringLiteral("第%p页"), x[1], top, 1140),
        label(QStringLiteral("打印日期:"), x[2], top, 1140), label(QStringLiteral("%d"), x[3], top, lastWidth) };
}

ReportDefinition skeleton(const QString& name, const QString& toolName, Command command, int width,
    std::array<int, BandCount> heights, int previewWidth, int previewHeight)
{
    ReportDefinition r;
    r.name = name;
    r.toolName = toolName;
    r.command = command;
    r.width = width;
    static const char* const sections[BandCount] = { "Section4", "Section2", "Section1", "Section3", "Section5" };
    for (int i = 0; i < BandCount; ++i) {
        r.bands[i].name = QString::fromLatin1(sections[i]);
        r.bands[i].height = heights[i];
    }
    r.previewCaption = name;
    r.previewWidth = previewWidth;
    r.previewHeight = previewHeight;
    return r;
}

// The simple employee listing; shift moves labels and fields left, shortShift the three
// fields that move one twip less.
QList<Control> simpleDetail(int shift, int shortShift, int lineLength)
{
    QList<Control> c;
    pair(c, QStringLiteral("员工编号:"), 567 - shift, 1140, QStringLiteral("员工编号"), 1701 - shift, 1695, 0);
    pair(c, QStringLiteral("姓名:"), 3969 - shift, 555, QStringLiteral("姓名"), 4535 - shortShift, 1140, 0);
    pair(c, QStringLiteral("性别:"), 6236 - shift, 570, QStringLiteral("性别"), 6803 - shift, 570, 0);
    pair(c, QStringLiteral("岗位名称:"), 567 - shift, 1290, QStringLiteral("岗位名称"), 1701 - shift, 1710, 567);
    pair(c, QStringLiteral("所在部门:"), 3969 - shift, 1290, QStringLiteral("所在部门"), 5102 - shift, 2835, 567);
    pair(c, QStringLiteral("出生日期:"), 567 - shift, 1290, QStringLiteral("出生日期"), 1701 - shift, 1440, 1134);
    pair(c, QStringLiteral("到岗时间:"), 3402 - shift, 1290, QStringLiteral("到岗时间"), 4535 - shortShift, 1440, 1134);
    pair(c, QStringLiteral("最高学历:"), 5669 - shift, 1305, QStringLiteral("最高学历"), 6803 - shift, 1125, 1134);
    pair(c, QStringLiteral("所学专业:"), 567 - shift, 1305, QStringLiteral("所学专业"), 1701 - shift, 1440, 1701);
    pair(c, QStringLiteral("毕业学校:"), 3402 - shift, 1290, QStringLiteral("毕业学校"), 4535 - shortShift, 3405, 1701);
    c << line(0, 2268, lineLength);
    return c;
}

// The full employee listing; second: the variant of DataReport4.
QList<Control> fullDetail(bool second)
{
    auto at = [second](int in2, int in4) { return second ? in4 : in2; };
    QList<Control> c;
    pair(c, QStringLiteral("员工编号:"), at(0, 567), 1140, QStringLiteral("员工编号"), at(1134, 1701), 1695, 0);
    pair(c, QStringLiteral("姓名:"), at(3402, 3969), 555, QStringLiteral("姓名"), at(3969, 4535), 1140, 0);
    pair(c, QStringLiteral("性别:"), at(5669, 6236), 570, QStringLiteral("性别"), at(6236, 6803), 570, 0);
    pair(c, QStringLiteral("岗位名称:"), at(0, 567), 1290, QStringLiteral("岗位名称"), at(1134, 1701), 1710, 567);
    pair(c, QStringLiteral("所在部门:"), at(3402, 3969), 1290, QStringLiteral("所在部门"), at(4535, 5102), 2835, 567);
    pair(c, QStringLiteral("出生日期:"), at(0, 567), 1290, QStringLiteral("出生日期"), at(1134, 1701), 1440, 1134);
    pair(c, QStringLiteral("到岗时间:"), at(2835, 3402), 1290, QStringLiteral("到岗时间"), at(3969, 4535), 1440, 1134);
    pair(c, QStringLiteral("最高学历:"), at(5102, 5669), 1305, QStringLiteral("最高学历"), at(6236, 6803), 1125, 1134);
    pair(c, QStringLiteral("所学专业:"), at(0, 567), 1305, QStringLiteral("所学专业"), at(1134, 1701), 1440, 1701);
    pair(c, QStringLiteral("毕业学校:"), at(2835, 3402), 1290, QStringLiteral("毕业学校"), at(3969, 4535),
        at(3401, 3405), 1701);
    pair(c, QStringLiteral("家庭住址:"), at(0, 567), 1290, QStringLiteral("家庭住址"), at(1134, 1701), at(5669, 5670),
        2268);
    pair(c, QStringLiteral("身份证号:"), at(0, 567), 1290, QStringLiteral("身份证号"), at(1134, 1701), at(2268, 2280),
        2835);
    pair(c, QStringLiteral("家庭电话:"), at(3969, 4535), 1290, QStringLiteral("家庭电话"), at(5102, 5669),
        at(2268, 2265), 2835);
    pair(c, QStringLiteral("手机:"), at(0, 567), 1305, QStringLiteral("手机"), at(567, 1134), at(2268, 2265), 3402);
    pair(c, QStringLiteral("E-mail:"), at(3402, 3969), 1290, QStringLiteral("e_mile"), 4535, at(2265, 2280), 3402);
    c << label(QStringLiteral("备注:"), at(0, 567), 3969, 1290);
    Control remarks = field(QStringLiteral("备注"), QStringLiteral("备注"), at(0, 567), 4535, 7365, at(1701, 1710));
    remarks.multiline = true;
    c << remarks;
    c << line(0, 6236, 7935);
    return c;
}

QList<Control> wageDetail()
{
    QList<Control> c;
    pair(c, QStringLiteral("员工编号:"), 567, 1140, QStringLiteral("员工编号"), 1701, 1695, 567);
    pair(c, QStringLiteral("姓名:"), 3969, 555, QStringLiteral("姓名"), 4535, 1140, 567);
    pair(c, QStringLiteral("性别:"), 6236, 570, QStringLiteral("性别"), 6803, 570, 567);
    pair(c, QStringLiteral("底薪:"), 567, 1290, QStringLiteral("底薪"), 1134, 1710, 1134);
    pair(c, QStringLiteral("补贴:"), 2268, 1290, QStringLiteral("补贴"), 2835, 1695, 1134);
    pair(c, QStringLiteral("奖金:"), 3969, 1290, QStringLiteral("奖金"), 4536, 1695, 1134);
    pair(c, QStringLiteral("加班费:"), 5670, 1290, QStringLiteral("加班费"), 6237, 1695, 1134);
    pair(c, QStringLiteral("房贴:"), 567, 1290, QStringLiteral("房贴"), 1134, 1710, 1701);
    pair(c, QStringLiteral("养老金:"), 2268, 1290, QStringLiteral("养老金"), 2835, 1695, 1701);
    pair(c, QStringLiteral("医保:"), 3969, 1133, QStringLiteral("医疗保险"), 4535, 1695, 1701);
    pair(c, QStringLiteral("公积金:"), 5669, 1290, QStringLiteral("住房公积金"), 6237, 1695, 1701);
    return c;
}

QList<Control> trainingDetail()
{
    QList<Control> c;
    c << line(90, 0, 5520);
    pair(c, QStringLiteral("员工编号:"), 330, 1290, QStringLiteral("员工编号"), 1080, 1440, 120);
    pair(c, QStringLiteral("姓名:"), 300, 1290, QStringLiteral("姓名"), 1050, 1440, 585);
    pair(c, QStringLiteral("性别:"), 285, 1290, QStringLiteral("性别"), 1035, 1440, 1020);
    pair(c, QStringLiteral("起始日期:"), 285, 1290, QStringLiteral("起始日期"), 1035, 1440, 1380);
    pair(c, QStringLiteral("终止日期:"), 300, 1290, QStringLiteral("终止日期"), 1050, 1440, 1815);
    pair(c, QStringLiteral("培训地点:"), 3240, 1290, QStringLiteral("培训地点"), 3990, 1440, 570);
    pair(c, QStringLiteral("培训内容:"), 3240, 1290, QStringLiteral("培训内容"), 3990, 1440, 1020);
    pair(c, QStringLiteral("费用方式:"), 3225, 1290, QStringLiteral("费用方式"), 3975, 1440, 1440);
    pair(c, QStringLiteral("费用金额:"), 3240, 1290, QStringLiteral("费用金额"), 3990, 1440, 1830);
    // Entered as text; a spreadsheet still wants the dates and the amount as such.
    for (Control& f : c) {
        if (f.column == QStringLiteral("起始日期") || f.column == QStringLiteral("终止日期"))
            f.cell = CellKind::Date;
        else if (f.column == QStringLiteral("费用金额"))
            f.cell = CellKind::Amount;
    }
    return c;
}

QList<ReportDefinition> makeReports()
{
    const QString simpleTitle = QStringLiteral("员工信息简表");

    ReportDefinition r1
        = skeleton("DataReport1", "employees", Command::Command1, 8790, { 615, 0, 2445, 322, 443 }, 9810, 6180);
    r1.bands[ReportHeader].controls << title(simpleTitle, { 2835, 0, 2267, 567 }, Align::Centre);
    r1.bands[Detail].controls = simpleDetail(0, 0, 8505);
    r1.bands[PageFooter].controls = pageFooter({ 567, 1701, 5669, 6803 }, 1140);

    ReportDefinition r2
        = skeleton("DataReport2", "employees-full", Command::Command1, 7937, { 360, 465, 6510, 807, 360 }, 11880, 8595);
    r2.bands[Detail].controls = fullDetail(false);
    r2.bands[PageFooter].controls = pageFooter({ 567, 1701, 5669, 6803 }, 1134);

    ReportDefinition r3
        = skeleton("DataReport3", "staged", Command::Command2, 7395, { 555, 420, 2535, 447, 0 }, 8100, 6720);
    r3.bands[ReportHeader].controls << title(simpleTitle, { 3969, 0, 2265, 555 }, Align::Centre);
    r3.bands[Detail].controls = simpleDetail(567, 566, 6803);
    r3.bands[PageFooter].controls = pageFooter({ 0, 1134, 4535, 5669 }, 1140);

    ReportDefinition r4
        = skeleton("DataReport4", "staged-full", Command::Command2, 8010, { 0, 0, 6555, 735, 0 }, 11880, 8595);
    r4.bands[Detail].controls = fullDetail(true);
    r4.bands[PageFooter].controls = pageFooter({ 0, 1134, 5102, 6236 }, 1140);

    ReportDefinition r5
        = skeleton("DataReport5", "wages", Command::Command3, 8507, { 705, 15, 2265, 360, 360 }, 11880, 8595);
    r5.bands[ReportHeader].controls << title(QStringLiteral("员工工资信息表"), { 3402, 0, 2265, 570 }, Align::Centre);
    r5.bands[Detail].controls = wageDetail();

    ReportDefinition r6
        = skeleton("DataReport6", "training", Command::Command4, 7800, { 630, 0, 2220, 405, 360 }, 7755, 5505);
    r6.bands[ReportHeader].controls << title(QStringLiteral("员工培训"), { 1515, 90, 2820, 450 }, Align::Left);
    r6.bands[Detail].controls = trainingDetail();
    r6.bands[PageFooter].controls = pageFooter({ 0, 1125, 5100, 6225 }, 1140, 45);
    r6.extraSetting = 7;

    return { r1, r2, r3, r4, r5, r6 };
}

} // namespace

const QList<ReportDefinition>& listings()
{
    static const QList<ReportDefinition> all = makeReports();
    return all;
}

const ReportDefinition& dataReport(int number)
{
    return listings().at(number >= 1 && number <= listings().size() ? number - 1 : 0);
}

QString listingName(int number)
{
    return number >= 1 && number <= listings().size() ? listings().at(number - 1).toolName : QString();
}

int listingNumber(const QString& name)
{
    const int index = int(listingNames().indexOf(name.trimmed().toLower()));
    return index < 0 ? 0 : index + 1;
}

QStringList listingNames()
{
    QStringList names;
    for (const ReportDefinition& listing : listings())
        names << listing.toolName;
    return names;
}

QString commandSource(Command command)
{
    switch (command) {
    case Command::Command1:
        return QStringLiteral("mang");
    case Command::Command2:
        return QStringLiteral("query");
    case Command::Command3:
        return QStringLiteral("gztj");
    case Command::Command4:
        return QStringLiteral("zgjlcj");
    }
    return {};
}

} // namespace Reports
