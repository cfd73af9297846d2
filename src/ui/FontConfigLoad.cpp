#include "FontConfigLoad.h"

#include <fontconfig/fontconfig.h>

// Qt's font database calls FcInit() too and then takes the configuration read here; fontconfig
// keeps one configuration per process, whichever thread reads it first.
FontConfigLoad::FontConfigLoad()
    : m_thread([] { FcInit(); })
{
}

FontConfigLoad::~FontConfigLoad() { wait(); }

void FontConfigLoad::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
