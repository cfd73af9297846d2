#pragma once
// Print-selected dialog: the simple or the full listing of the employees staged in query.
#include "PrintChoiceDialog.h"
#include "QueryCondition.h"

class Form6 : public PrintChoiceDialog {
    Q_OBJECT
public:
    Form6();
    // Stages the employees the condition selects into query, then shows the dialog (or brings
    // it forward). When a step of the staging fails the user is told why and nothing shows.
    static void showForSelection(const QueryCondition& selection);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onCommand1Clicked();
    void onCommand2Clicked();
    void onCommand3Clicked();
    void onFormUnload();
};
