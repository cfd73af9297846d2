#include "LockWait.h"

namespace {

std::chrono::milliseconds& current()
{
    static std::chrono::milliseconds limit { 5000 };
    return limit;
}

} // namespace

namespace LockWait {

std::chrono::milliseconds limit() { return current(); }

void setLimit(std::chrono::milliseconds limit) { current() = limit; }

} // namespace LockWait
