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

    BoundView* datPrimaryRS;
    NavigationBar* navigation;
    BoundView* Adodc3;

    QGroupBox* detailFrame;
    QLabel* lblLabels[12];
    TextBox* txtFields[12]; // no member 1: DataCombo1 holds 员工编号
    ComboBox* DataCombo1;
    DataGrid* DataGrid1;

    QFrame* picButtons;
    QPushButton* cmdAdd;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;
    QPushButton* cmdRefresh;
    QPushButton* cmdClose;

private:
    void onCmdAddClicked();
    void onCmdUpdateClicked();
    void onCmdDeleteClicked();
    void onCmdRefreshClicked();
    void onCmdCloseClicked();
    void onDatPrimaryRSMoveComplete();
    void onDatPrimaryRSError(const QString& description);
};
