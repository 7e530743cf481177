/*
 * Records the UI thread's id and runs work there. RunOnUI runs work at once on that thread,
 * otherwise it hands a heap copy to the default GLib main context. RunOnUISync waits on a promise
 * that the posted work fulfils.
 */
#include "platform/web/ui_thread.h"

#include <glib.h>

#include <atomic>
#include <future>
#include <thread>

namespace web {
namespace {

// A default id matches no thread, so OnUIThread is false everywhere until MarkUIThread runs.
std::atomic<std::thread::id> uiThread;

gboolean runOnce(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void destroyWork(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void MarkUIThread() { uiThread = std::this_thread::get_id(); }

bool OnUIThread() { return uiThread.load() == std::this_thread::get_id(); }

void RunOnUI(std::function<void()> work) {
  if (OnUIThread()) {
    work();
    return;
  }
  // runOnce calls the heap copy once; destroyWork deletes it when the context drops the source.
  g_main_context_invoke_full(g_main_context_default(), G_PRIORITY_DEFAULT, &runOnce,
                             new std::function<void()>(std::move(work)), &destroyWork);
}

void RunOnUISync(const std::function<void()>& work) {
  if (OnUIThread()) {
    work();
    return;
  }
  std::promise<void> done;
  RunOnUI([&] {
    work();
    done.set_value();
  });
  // The posted lambda holds `work` and `done` by reference, so waiting here keeps both alive until
  // it has run.
  done.get_future().wait();
}

}  // namespace web
