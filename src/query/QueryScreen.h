#pragma once
// The query screen design: a grid over a base source, a panel of single-field, date-range and
// field-pair queries below it, and the action buttons; configured once per screen.
#include "QueryCondition.h"
#include "QueryScreenConfig.h"

#include <QWidget>

class BoundView;
class ComboBox;
class DataGrid;
class NavigationBar;
class QLabel;
class QPushButton;
class TextBox;

class QueryScreen : public QWidget {
    Q_OBJECT
public:
    explicit QueryScreen(QueryScreenConfig config);

    const QueryScreenConfig& config() const { return m_config; }
    // The condition and values whose rows the grid holds; every row when empty.
    const QueryCondition& currentQuery() const { return m_query; }

    BoundView* Adodc1; // the grid's rows
    BoundView* Adodc2; // dep, for DataCombo1
    BoundView* Adodc3; // func, for DataCombo2
    DataGrid* DataGrid1;
    TextBox* Text2; // 员工编号 of the current row, hidden

    QLabel* heading; // "请填入查询条件:"
    TextBox* Text1; // the single-field value
    QPushButton* Command5; // 查询员工编号
    QPushButton* nameButton; // 查询姓名 (named by screen)
    QPushButton* Command9; // 查询性别
    QPushButton* Command6; // 查询所在部门
    QPushButton* Command7; // 查询岗位
    QPushButton* Command8; // 查询学历
    TextBox* Text3; // 出生日期 from
    TextBox* Text6; // 出生日期 to
    QPushButton* Command12; // 查询出生日期
    TextBox* Text5; // 到岗时间 from
    TextBox* Text7; // 到岗时间 to
    QPushButton* Command13; // 查询到岗时间
    QPushButton* Command14; // 取消查询
    ComboBox* DataCombo1; // 所在部门, from dep.部门名称
    ComboBox* DataCombo2; // 岗位名称, from func.岗位名称
    QPushButton* Command10; // 组合查询部门和岗位
    TextBox* Text8; // 所学专业
    TextBox* Text4; // 毕业学校
    QPushButton* Command11; // 组合查询专业和学校

    NavigationBar* navigation; // Adodc1's bar, "浏览"
    QPushButton* refreshButton; // 刷新数据 (named by screen)
    QPushButton* detailButton; // 查看详细信息 (named by screen)
    QPushButton* Command2; // 关闭
    QPushButton* printButton; // 打印/导出, nullptr where the screen has none

private:
    void buildPanel();
    void onCommand5Clicked();
    void onNameButtonClicked();
    void onCommand9Clicked();
    void onCommand6Clicked();
    void onCommand7Clicked();
    void onCommand8Clicked();
    void onCommand12Clicked();
    void onCommand13Clicked();
    void onCommand14Clicked();
    void onCommand10Clicked();
    void onCommand11Clicked();
    void onRefreshButtonClicked();
    void onDetailButtonClicked();
    void onCommand2Clicked();
    void onPrintButtonClicked();

    // Rows whose employee columns equal the values, each pair column = value.
    QueryCondition employeesWhere(const QStringList& columns, const QVariantList& values) const;
    QueryCondition dateRange(const QString& column, TextBox* from, TextBox* to, bool* ok);
    // Reads the condition's rows into the grid; on failure the grid keeps its rows and query.
    void runQuery(const QString& source, const QueryCondition& condition);

    QueryScreenConfig m_config;
    QueryCondition m_query;
    QString m_source; // the source the current query filters
};
