#pragma once
// Reporting the failure of a move or store that a control started.
#include "Status.h"

class BoundView;
class QWidget;

// A screen listening to the view's errors gets the description; otherwise it is shown.
// A cancelled failure was already explained to the user.
void reportViewFailure(BoundView* view, const Status& status, QWidget* parent);
