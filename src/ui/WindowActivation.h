#pragma once
// Whether a window became active by the user coming to it from another window of the
// application, rather than back from another program or from one of the application's
// message boxes.
class QWidget;

namespace WindowActivation {

// Starts watching activations; call before the window is first shown.
void watch();
// Asked while the window handles its activation.
bool cameFromAnotherWindow(const QWidget* window);
// The window became active again as one of the application's message boxes closed.
bool cameBackFromMessage(const QWidget* window);

} // namespace WindowActivation
