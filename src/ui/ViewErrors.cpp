#include "ViewErrors.h"

#include "BoundView.h"
#include "Messages.h"

void reportViewFailure(BoundView* view, const Status& status, QWidget* parent)
{
    if (status.ok() || status.isCancelled())
        return;
    if (view && view->hasErrorListeners())
        view->announceError(status.description());
    else
        Messages::inform(parent, status.description());
}
