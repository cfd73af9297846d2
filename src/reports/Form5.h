#pragma once
// Print-all dialog: the simple or the full listing of every employee.
#include "PrintChoiceDialog.h"

class Form5 : public PrintChoiceDialog {
    Q_OBJECT
public:
    Form5();
    // Shows the dialog, or brings it to the front when open.
    static Form5* showScreen();

private:
    void onCommand1Clicked();
    void onCommand2Clicked();
    void onCommand3Clicked();
};
