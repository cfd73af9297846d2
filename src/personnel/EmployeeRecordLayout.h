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
    // Opens the employee view Adodc1 ("select * from mang") and the hidden department and post
    // views Adodc2 and Adodc3, owned by window; a view that cannot be read stays empty.
    void openViews(QWidget* window);
    // Creates the frames and their controls as children of window and stacks them in column.
    void buildFrames(QWidget* window, QVBoxLayout* column);
    // Binds every box to its column of Adodc1; the lookup boxes list departments and posts.
    void bindRecord();

    BoundView* Adodc1 = nullptr;
    BoundView* Adodc2 = nullptr;
    BoundView* Adodc3 = nullptr;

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
