#pragma once
// The menu's backup, restore and initialisation: a question first, then the work, then a notice.
class QWidget;

namespace DatabaseCommands {

// "数据备份"
void backUp(QWidget* parent);
// "数据恢复"
void restore(QWidget* parent);
// "系统初始化"
void initialize(QWidget* parent);

} // namespace DatabaseCommands
