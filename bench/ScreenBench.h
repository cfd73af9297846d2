#pragma once
// What the screen benchmarks share: closing a screen for good and timing its openings.
#include "BenchSupport.h"
#include "ScreenRegistry.h"

#include <QApplication>
#include <QElapsedTimer>

#include <functional>
#include <vector>

namespace Bench {

inline double elapsedMs(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// Closed and deleted, so that the next opening builds the screen afresh.
template <class Screen> void closeScreen()
{
    if (Screen* screen = ScreenRegistry::find<Screen>())
        screen->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens a screen and paints it, as its first showing on screen does, until shown() holds; the
// median of several openings of a closed screen. A screen that never shows what it should sets
// *failed.
template <class Screen>
double medianOpening(
    int runs, const std::function<void()>& open, const std::function<bool(Screen*)>& shown, bool* failed)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        closeScreen<Screen>();
        QElapsedTimer timer;
        timer.start();
        open();
        Screen* screen = ScreenRegistry::find<Screen>();
        QApplication::processEvents();
        screen->grab();
        times.push_back(elapsedMs(timer));
        if (!shown(screen))
            *failed = true;
    }
    closeScreen<Screen>();
    return median(times);
}

} // namespace Bench
