#pragma once
// Wage query: find wage records by their employee's data and open the wage form on one.
#include "QueryScreen.h"

class Form9 : public QueryScreen {
    Q_OBJECT
public:
    Form9();

    static void showScreen();
};
