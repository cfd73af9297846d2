#pragma once
// What the two print dialogs share: the simple and the full listing buttons with their
// explanations, "取消" at the bottom right, a fixed client size, centred on the screen.
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

class PrintChoiceDialog : public QWidget {
    Q_OBJECT
protected:
    // intro: the explanatory text above the buttons, none when empty.
    PrintChoiceDialog(const char* name, const QString& caption, const QString& intro);
    void showEvent(QShowEvent* event) override;

    QLabel* Label1 = nullptr; // the explanation across the top (Form5 only)
    QPushButton* Command1; // 简单打印/导出
    QLabel* Label2; // what the simple listing holds
    QPushButton* Command2; // 完整打印/导出
    QLabel* Label3; // 打印完整信息
    QPushButton* Command3; // 取消

private:
    bool m_centred = false;
};
