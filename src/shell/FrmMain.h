#pragma once
// Main window: carries the menu bar through which every screen is reached.
#include <QMainWindow>

class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(QWidget* parent = nullptr);

    static FrmMain* showMainWindow();

private:
    void buildMenu();
    void onMnutuichuTriggered();
};
