// Handing work to the UI thread (the thread that runs the default GLib main context) from any
// thread. The one place the GTK backend, the web views and the update window post from.
#pragma once

#include <functional>

#include "core/error.h"

namespace uithread {

// Makes the calling thread the UI thread. The application and the web engine do this when they
// are created; before that the thread that started the program is the UI thread.
void Adopt();
bool IsCurrent();

// Queues fn to run on the UI thread in a later main-loop iteration and returns at once, also
// when called on the UI thread itself: it never runs inline, so a handler can post work that
// must happen after the current frame, and a worker never runs it (as g_main_context_invoke
// would on a worker that manages to acquire an idle context).
void Post(std::function<void()> fn);

// Queues fn and waits until it has run. Refused (an error, logged) on the UI thread, where
// waiting would block the very loop that has to run fn, and once the loop has stopped for
// good, where nothing would ever run it; a caller waiting at that moment is released with an
// error as well.
lumeno::Result<void> InvokeAndWait(std::function<void()> fn);

// For operations callable from any thread: runs fn right here when called on the UI thread,
// otherwise as InvokeAndWait.
lumeno::Result<void> RunHereOrWait(const std::function<void()>& fn);

// Marks the loop as gone: later InvokeAndWait calls fail and current waiters are released.
void Stop();
// Undoes Stop for a loop that runs again (tests start several applications in one process).
void Resume();

}  // namespace uithread
