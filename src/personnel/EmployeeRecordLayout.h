#pragma once
// The three frames of one employee's data that the record form and the detail view share:
// basic data, personal data and remarks, each box bound to its column of mang.
class BoundView;
class ComboBox;
class QGroupBox;
class QVBoxLayout;
class QWidget;
class TextArea;
class TextBox;

class EmployeeRecordLayout {
protected:
    // Creates the frames and their controls as children of window and stacks them in column.
    void buildFrames(QWidget* window, QVBoxLayout* column);
    // Binds every box to its column of record; the lookup boxes list departments and posts.
    void bindRecord(BoundView* record, BoundView* departments, BoundView* posts);

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;

    TextBox* Text1 = nullptr;
    TextBox* Text2 = nullptr;
    ComboBox* Combo1 = nullptr;
    TextBox* Text3 = nullptr;
    ComboBox* DataCombo1 = nullptr;
    ComboBox* DataCombo2 = nullptr;

    ComboBox* Combo4 = nullptr;
    TextBox* Text4 = nullptr;
    TextBox* Text5 = nullptr;
    TextBox* Text11 = nullptr;
    TextBox* Text7 = nullptr;
    TextBox* Text6 = nullptr;
    TextBox* Text8 = nullptr;
    TextBox* Text10 = nullptr;
    TextBox* Text9 = nullptr;

    TextArea* Text12 = nullptr;
};
