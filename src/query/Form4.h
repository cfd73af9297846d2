#pragma once
// Personnel query: find employees by one field, a date range or a pair of fields, view one, print the found.
#include "QueryScreen.h"

class Form4 : public QueryScreen {
    Q_OBJECT
public:
    Form4();

    static void showScreen();
};
