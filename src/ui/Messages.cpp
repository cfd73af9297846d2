#include "Messages.h"

#include <QAbstractButton>
#include <QIcon>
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
    const auto box = Messages::makeBox(parent, text, caption, question);
    return box->exec() == QMessageBox::Yes;
}

} // namespace

namespace Messages {

// The buttons say what the user reads everywhere else, whether or not Qt's own translation is
// installed, and carry no style icon.
std::unique_ptr<QMessageBox> makeBox(QWidget* parent, const QString& text, const QString& title, bool question)
{
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::NoIcon, title, text, question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    const std::pair<QMessageBox::StandardButton, QString> texts[] = { { QMessageBox::Ok, QStringLiteral("确定") },
        { QMessageBox::Yes, QStringLiteral("是") }, { QMessageBox::No, QStringLiteral("否") } };
    for (const auto& [which, caption] : texts) {
        if (QAbstractButton* button = box->button(which)) {
            button->setText(caption);
            button->setIcon(QIcon());
        }
    }
    box->setDefaultButton(question ? QMessageBox::Yes : QMessageBox::Ok);
    return box;
}

void inform(QWidget* parent, const QString& text, const QString& title) { showBox(parent, text, title, false); }

bool ask(QWidget* parent, const QString& text, const QString& title) { return showBox(parent, text, title, true); }

void setResponder(std::function<bool(const Shown&)> r) { responder() = std::move(r); }

} // namespace Messages
