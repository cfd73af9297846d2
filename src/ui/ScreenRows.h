#pragma once
// The rows a screen reads when it opens. What cannot be read (most often: another program holds
// the database longer than the lock wait) is told once the screen shows, instead of an empty
// screen saying nothing, and read again whenever the clerk comes back to the screen until it has
// been read; a refresh of the screen's own reads it too.
#include <initializer_list>

class BoundView;
class QWidget;

void openRows(QWidget* screen, std::initializer_list<BoundView*> views);
