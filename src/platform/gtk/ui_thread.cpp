// Posting to the GLib main context. A dedicated idle source is attached for every call instead
// of g_main_context_invoke: invoke runs the function inline on whatever thread manages to
// acquire the context, which before the loop runs can be a worker thread.
#include "platform/gtk/ui_thread.h"

#include <glib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "core/log.h"

namespace gtkp {
namespace {

std::thread::id uiThread = std::this_thread::get_id();

// One rendezvous for every synchronous caller: the flag of each call and the stopped flag of
// the loop are guarded together so that StopUI can release everybody.
std::mutex syncMutex;
std::condition_variable syncDone;
bool loopStopped = false;

struct Posted {
  std::function<void()> fn;
};

gboolean runPosted(gpointer data) {
  auto* posted = static_cast<Posted*>(data);
  posted->fn();
  return G_SOURCE_REMOVE;
}

void freePosted(gpointer data) { delete static_cast<Posted*>(data); }

}  // namespace

void AdoptUIThread() { uiThread = std::this_thread::get_id(); }

bool IsUIThread() { return std::this_thread::get_id() == uiThread; }

void RunOnUI(std::function<void()> fn) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, runPosted, new Posted{std::move(fn)}, freePosted);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

lumeno::Result<void> RunOnUISync(std::function<void()> fn) {
  if (IsUIThread()) {
    const char* message = "RunOnUISync 不能在界面线程上调用：界面线程等待自己会永远卡住";
    lumeno::log::Line(message);
    return lumeno::Fail(message);
  }
  // Shared with the posted closure: a waiter released by StopUI returns while the closure may
  // still be queued.
  auto finished = std::make_shared<bool>(false);
  {
    std::lock_guard lock(syncMutex);
    if (loopStopped) return lumeno::Fail("界面线程已经结束，无法再执行任务");
  }
  RunOnUI([fn = std::move(fn), finished] {
    fn();
    std::lock_guard lock(syncMutex);
    *finished = true;
    syncDone.notify_all();
  });
  std::unique_lock lock(syncMutex);
  syncDone.wait(lock, [&] { return *finished || loopStopped; });
  if (!*finished) return lumeno::Fail("界面线程已经结束，任务没有执行");
  return {};
}

void StopUI() {
  std::lock_guard lock(syncMutex);
  loopStopped = true;
  syncDone.notify_all();
}

void ResumeUI() {
  std::lock_guard lock(syncMutex);
  loopStopped = false;
}

}  // namespace gtkp
