#include "Program.h"

#include <QCoreApplication>

namespace {
std::function<void(int)>& endHandler()
{
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

namespace Program {

// Leaving the event loop closes no window, so no screen's closing step runs.
void end(int exitCode)
{
    if (endHandler())
        endHandler()(exitCode);
    else
        QCoreApplication::exit(exitCode);
}

void setEndHandlerForTesting(std::function<void(int)> handler) { endHandler() = std::move(handler); }

} // namespace Program
