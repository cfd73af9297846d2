#pragma once
// How long a statement waits for a lock another connection holds (another program on the file,
// another clerk on a server) before it gives up and the clerk is told the database is busy.
#include <chrono>

namespace LockWait {

std::chrono::milliseconds limit();
// For connections opened afterwards; tests that hold a lock on purpose wait less than a clerk would.
void setLimit(std::chrono::milliseconds limit);

} // namespace LockWait
