#pragma once
// Message boxes: OK notices and Yes/No questions, no icon, the application's title unless one is
// named. Tests answer them through a responder instead of a modal loop.
#include "Status.h"

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace Messages {

inline const QString kApplicationTitle = QStringLiteral("事业单位人事管理系统");

void inform(QWidget* parent, const QString& text, const QString& title = {});
// A failure's description as a notice; nothing for a success or a cancelled operation, whose
// user has been told already.
void tell(QWidget* parent, const Status& status);
// True on Yes; Yes is the default button.
bool ask(QWidget* parent, const QString& text, const QString& title = {});

struct Shown {
    QString text;
    QString title;
    bool question = false;
};
// With a responder set, no box is shown: the responder sees each message and answers questions.
void setResponder(std::function<bool(const Shown&)> responder);

// The box inform and ask show: "确定", or "是" and "否", without icons.
std::unique_ptr<QMessageBox> makeBox(QWidget* parent, const QString& text, const QString& title, bool question);

} // namespace Messages
