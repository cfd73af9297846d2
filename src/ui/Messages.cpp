#include "Messages.h"

#include <QMessageBox>

namespace {

std::function<bool(const Messages::Shown&)>& responder()
{
    static std::function<bool(const Messages::Shown&)> r;
    return r;
}

bool showBox(QWidget* parent, const QString& text, const QString& title, bool question)
{
    const QString caption = title.isEmpty() ? Messages::kApplicationTitle : title;
    if (responder())
        return responder()({ text, caption, question });
    QMessageBox box(QMessageBox::NoIcon, caption, text,
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    box.setDefaultButton(question ? QMessageBox::Yes : QMessageBox::Ok);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

namespace Messages {

void inform(QWidget* parent, const QString& text, const QString& title) { showBox(parent, text, title, false); }

bool ask(QWidget* parent, const QString& text, const QString& title) { return showBox(parent, text, title, true); }

void setResponder(std::function<bool(const Shown&)> r) { responder() = std::move(r); }

} // namespace Messages
