#pragma once
// Ending the program at once, without the closing steps of the open windows.
#include <functional>

namespace Program {

void end(int exitCode);
// Test seam: called instead of leaving the event loop.
void setEndHandlerForTesting(std::function<void(int)> handler);

} // namespace Program
