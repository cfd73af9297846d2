#pragma once
// Reporting the failure of a move or store that a control started, and the question a view asks
// when the row it stores was deleted elsewhere.
#include "Status.h"

class BoundView;
class QWidget;

// A screen listening to the view's errors gets the description; otherwise it is shown.
// A cancelled failure was already explained to the user.
void reportViewFailure(BoundView* view, const Status& status, QWidget* parent);

// A view bound to a control asks its question in a box over the control's window, unless it has
// one already.
void askAboutDeletedRows(BoundView* view, QWidget* control);
