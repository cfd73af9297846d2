#pragma once
// Training query: find training records by their employee's data and open the training form on one.
#include "QueryScreen.h"

class Form13 : public QueryScreen {
    Q_OBJECT
public:
    Form13();

    static void showScreen();
};
