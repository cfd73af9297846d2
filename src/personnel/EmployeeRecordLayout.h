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

// Set up by the form that holds it as its ui member (ui.Text1, ui.Adodc1), as a form designer's
// generated class would be.
class EmployeeRecordLayout {
public:
    // Opens the employee view Adodc1 ("select * from mang") and the hidden department and post
    // views Adodc2 and Adodc3, owned by window; a view that cannot be read stays empty.
    void openViews(QWidget* window);
    // Creates the frames and their controls as children of window and stacks them in column.
    void buildFrames(QWidget* window, QVBoxLayout* column);
    // Binds every box to its column of Adodc1; the lookup boxes list departments and posts.
    void bindRecord();

    BoundView* Adodc1 = nullptr; // the employee's row of mang
    BoundView* Adodc2 = nullptr; // dep: the department list
    BoundView* Adodc3 = nullptr; // func: the post list

    QGroupBox* Frame1 = nullptr; // 基本信息
    QGroupBox* Frame2 = nullptr; // 个人信息
    QGroupBox* Frame3 = nullptr; // 备注

    TextBox* Text1 = nullptr; // 员工编号
    TextBox* Text2 = nullptr; // 姓名
    ComboBox* Combo1 = nullptr; // 性别
    TextBox* Text3 = nullptr; // 出生日期
    ComboBox* DataCombo1 = nullptr; // 所在部门, listing dep
    ComboBox* DataCombo2 = nullptr; // 岗位名称, listing func

    ComboBox* Combo4 = nullptr; // 最高学历
    TextBox* Text4 = nullptr; // 所学专业
    TextBox* Text5 = nullptr; // 到岗时间
    TextBox* Text11 = nullptr; // 毕业学校
    TextBox* Text7 = nullptr; // 身份证号
    TextBox* Text6 = nullptr; // 家庭住址
    TextBox* Text8 = nullptr; // 家庭电话
    TextBox* Text10 = nullptr; // e_mile (E-mail)
    TextBox* Text9 = nullptr; // 手机

    TextArea* Text12 = nullptr; // 备注
};
