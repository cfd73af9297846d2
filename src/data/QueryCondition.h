#pragma once
// Which rows of a base source a screen holds: a condition of program text with ? placeholders
// and the values bound to them, or every row. The query screens keep one as their current
// query; the print staging copies the employees it selects.
#include <QString>
#include <QVariantList>

struct QueryCondition {
    QString where; // program text only, never typed text; empty: every row
    QVariantList parameters;

    bool selectsAll() const { return where.isEmpty(); }
};
