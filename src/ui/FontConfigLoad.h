#pragma once
// Reads the system's font configuration on a thread of its own while the program connects to
// the window system: the first text a window draws waits for it otherwise (some fifty files,
// about 5 ms, that a window without text never reads).
#include <thread>

class FontConfigLoad {
public:
    FontConfigLoad(); // starts reading
    ~FontConfigLoad(); // waits for it
    void wait(); // before the first font is used
    FontConfigLoad(const FontConfigLoad&) = delete;
    FontConfigLoad& operator=(const FontConfigLoad&) = delete;

private:
    std::thread m_thread;
};
