// Posting to the GLib main context. A dedicated idle source is attached for every call instead
// of g_main_context_invoke: invoke runs the function inline on whatever thread manages to
// acquire the context, which before the loop runs (or after it stopped) can be a worker.
#include "platform/glib/ui_thread.h"

#include <glib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "core/log.h"

namespace uithread {
namespace {

std::atomic<std::thread::id> uiThread{std::this_thread::get_id()};

// One rendezvous for every waiting caller: the flag of each call and the stopped flag of the
// loop are guarded together so that Stop can release everybody.
std::mutex waitMutex;
std::condition_variable waitDone;
bool loopStopped = false;

// GLib hands a posted closure to the UI thread under its own futex locks, which
// ThreadSanitizer cannot see; this counter states the same hand-over in C++ terms (every post
// releases, every run acquires), so that the sanitizer knows the closure was built before it runs.
std::atomic<std::uint64_t> handovers{0};

struct Posted {
  std::function<void()> fn;
};

gboolean runPosted(gpointer data) {
  (void)handovers.load(std::memory_order_acquire);
  auto* posted = static_cast<Posted*>(data);
  posted->fn();
  return G_SOURCE_REMOVE;
}

void freePosted(gpointer data) { delete static_cast<Posted*>(data); }

}  // namespace

void Adopt() { uiThread = std::this_thread::get_id(); }

bool IsCurrent() { return std::this_thread::get_id() == uiThread.load(); }

void Post(std::function<void()> fn) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, runPosted, new Posted{std::move(fn)}, freePosted);
  handovers.fetch_add(1, std::memory_order_release);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

lumeno::Result<void> InvokeAndWait(std::function<void()> fn) {
  if (IsCurrent()) {
    const char* message = "InvokeAndWait 不能在界面线程上调用：界面线程等待自己会永远卡住";
    lumeno::log::Line(message);
    return lumeno::Fail(message);
  }
  // Shared with the posted closure: a waiter released by Stop returns while the closure may
  // still be queued.
  auto finished = std::make_shared<bool>(false);
  {
    std::lock_guard lock(waitMutex);
    if (loopStopped) return lumeno::Fail("界面线程已经结束，无法再执行任务");
  }
  Post([fn = std::move(fn), finished] {
    fn();
    std::lock_guard lock(waitMutex);
    *finished = true;
    waitDone.notify_all();
  });
  std::unique_lock lock(waitMutex);
  waitDone.wait(lock, [&] { return *finished || loopStopped; });
  if (!*finished) return lumeno::Fail("界面线程已经结束，任务没有执行");
  return {};
}

lumeno::Result<void> RunHereOrWait(const std::function<void()>& fn) {
  if (!IsCurrent()) return InvokeAndWait(fn);
  fn();
  return {};
}

void Stop() {
  std::lock_guard lock(waitMutex);
  loopStopped = true;
  waitDone.notify_all();
}

void Resume() {
  std::lock_guard lock(waitMutex);
  loopStopped = false;
}

}  // namespace uithread
