#include "Messages.h"

#include "ScreenHold.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>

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
    // The box blocks every window, so any screen's handler may be waiting on it.
    const ScreenHold held;
    const QPointer<QMessageBox> box = Messages::makeBox(parent, text, caption, question).release();
    const bool yes = box->exec() == QMessageBox::Yes;
    delete box.data(); // unless it went with its parent
    return yes;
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

void tell(QWidget* parent, const Status& status)
{
    if (!status.ok() && !status.isCancelled())
        inform(parent, status.description());
}

bool ask(QWidget* parent, const QString& text, const QString& title) { return showBox(parent, text, title, true); }

void setResponder(std::function<bool(const Shown&)> r) { responder() = std::move(r); }

} // namespace Messages
