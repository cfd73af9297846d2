#pragma once
// What makes one query screen of the shared design: the window, its base source and columns,
// the start texts, and what its detail and print buttons open.
#include "QueryCondition.h"
#include "Status.h"

#include <QString>
#include <QStringList>

#include <functional>

struct QueryScreenConfig {
    QString objectName;
    QString caption;
    int widthTwips = 0;
    int heightTwips = 0;

    QString baseSource; // at load
    QString allRowsSource; // the fixed source of "取消查询"
    // The base source joins each record with its employee (gztj, zgjlcj): the conditions on
    // employee columns select the records of the employees that meet them.
    bool joinsEmployees = false;
    QStringList gridColumns;

    // Start texts of the date boxes: 出生日期 from and to, 到岗时间 from and to.
    QString birthFrom, birthTo, joinedFrom, joinedTo;
    bool heading = false; // "请填入查询条件:" above the panel

    // Object names of the buttons that differ between the screens.
    QString nameButton; // "查询姓名"
    QString refreshButton; // "刷新数据"
    QString detailButton; // "查看详细信息"
    QString printButton; // "打印/导出"; empty: the screen has none

    // Opens the detail screen on an employee; empty: not available (the button is disabled).
    std::function<Status(const QString& employeeNo)> showDetail;
    // Hands the current query (a condition on mang) to printing; empty: not available.
    std::function<Status(const QueryCondition& query)> print;
};
