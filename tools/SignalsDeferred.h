#pragma once
// What must not be cut off half done (a new database being made) runs with the signals that end a
// run from a terminal held back.
#include <csignal>

namespace Admin {

// Blocks the signals that end a run from a terminal for its lifetime; one that arrived is
// delivered when it ends.
class SignalsDeferred {
public:
    SignalsDeferred()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
            sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &m_previous);
    }
    ~SignalsDeferred() { sigprocmask(SIG_SETMASK, &m_previous, nullptr); }
    SignalsDeferred(const SignalsDeferred&) = delete;
    SignalsDeferred& operator=(const SignalsDeferred&) = delete;

private:
    sigset_t m_previous;
};

} // namespace Admin
