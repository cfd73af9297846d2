#pragma once
// Wage records grid: create, edit, delete and browse the wage records of every employee.
#include <QWidget>

class BoundView;
class ComboBox;
class DataGrid;
class NavigationBar;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class TextBox;

class frmgz : public QWidget {
    Q_OBJECT
public:
    explicit frmgz(QWidget* parent = nullptr);

    static void showScreen();

    // The twelve columns of the record source, in the order of the detail block and the grid.
    static const QStringList& columnNames();

    BoundView* datPrimaryRS; // gz: every wage row, the twelve grid columns
    NavigationBar* navigation; // moves through datPrimaryRS
    BoundView* Adodc3; // mang: the employee numbers of DataCombo1

    QGroupBox* detailFrame; // the current row, one box a column
    QLabel* lblLabels[12]; // the column names
    TextBox* txtFields[12]; // no member 1: DataCombo1 holds 员工编号
    ComboBox* DataCombo1; // 员工编号, listing Adodc3
    DataGrid* DataGrid1; // the rows of datPrimaryRS

    QFrame* picButtons; // the command buttons
    QPushButton* cmdAdd; // 添加(&A)
    QPushButton* cmdUpdate; // 更新(&U)
    QPushButton* cmdDelete; // 删除(&D)
    QPushButton* cmdRefresh; // 刷新(&R)
    QPushButton* cmdClose; // 关闭(&C)

private:
    void onCmdAddClicked();
    void onCmdUpdateClicked();
    void onCmdDeleteClicked();
    void onCmdRefreshClicked();
    void onCmdCloseClicked();
    void onDatPrimaryRSMoveComplete();
    void onDatPrimaryRSError(const QString& description);
};
