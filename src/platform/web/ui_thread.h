// Running work on the UI thread (the default GLib main context) from any thread.
#pragma once

#include <functional>

namespace web {

// Marks the calling thread as the UI thread; the engine does this when it is created.
void MarkUIThread();
bool OnUIThread();

// Posts `work` to the UI thread; runs it at once when called there.
void RunOnUI(std::function<void()> work);

// Runs `work` on the UI thread and waits until it is done. On the UI thread it runs at once.
void RunOnUISync(const std::function<void()>& work);

}  // namespace web
