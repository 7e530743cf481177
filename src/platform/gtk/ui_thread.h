// Handing work to the UI thread (the thread that runs the GLib main loop) from any thread.
#pragma once

#include <functional>

#include "core/error.h"

namespace gtkp {

// Makes the calling thread the UI thread. The application does this when it is created.
void AdoptUIThread();
bool IsUIThread();

// Queues fn to run on the UI thread in a later main-loop iteration and returns at once, also
// when called on the UI thread itself (it never runs inline, so a handler can post work that
// must happen after the current frame).
void RunOnUI(std::function<void()> fn);

// Queues fn and waits until it has run. Refused (an error, logged) on the UI thread, where
// waiting would block the very loop that has to run fn, and once the loop has stopped for
// good, where nothing would ever run it; a caller waiting at that moment is released with an
// error as well.
lumeno::Result<void> RunOnUISync(std::function<void()> fn);

// Marks the loop as gone: later RunOnUISync calls fail and current waiters are released.
void StopUI();
// Undoes StopUI for a loop that runs again (tests start several applications in one process).
void ResumeUI();

}  // namespace gtkp
