#include "ViewErrors.h"

#include "BoundView.h"
#include "Messages.h"

#include <QPointer>
#include <QWidget>

void reportViewFailure(BoundView* view, const Status& status, QWidget* parent)
{
    if (status.ok() || status.isCancelled())
        return;
    if (view && view->hasErrorListeners())
        view->announceError(status.description());
    else
        Messages::inform(parent, status.description());
}

void askAboutDeletedRows(BoundView* view, QWidget* control)
{
    if (!view || view->asksAboutDeletedRows())
        return;
    view->setDeletedRowQuestion([control = QPointer<QWidget>(control)](const QString& question) {
        return Messages::ask(control ? control->window() : nullptr, question);
    });
}
