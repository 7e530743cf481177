#include "shell/gtk/tab_sleep_watch.h"

#include <chrono>

namespace shell {
namespace {

constexpr guint kLookSeconds = 30;

void onLowMemory(GMemoryMonitor*, GMemoryMonitorWarningLevel level, gpointer shell) {
  auto pressure = level >= G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL ? app::MemoryPressure::Critical
                  : level >= G_MEMORY_MONITOR_WARNING_LEVEL_MEDIUM ? app::MemoryPressure::Medium
                                                                   : app::MemoryPressure::Low;
  static_cast<app*>(shell)->SleepUnderPressure(pressure);
}

}  // namespace

TabSleepWatch::TabSleepWatch(app& shell) : shell_(shell) {
  timer_ = g_timeout_add_seconds(
      kLookSeconds,
      [](gpointer data) -> gboolean {
        auto* watch = static_cast<TabSleepWatch*>(data);
        // Made at the first look, not at start: finding the monitor loads GIO modules and
        // reaches the system bus, which the first frame need not wait for.
        if (watch->monitor_ == nullptr) {
          watch->monitor_ = g_memory_monitor_dup_default();
          g_signal_connect(watch->monitor_, "low-memory-warning", G_CALLBACK(onLowMemory), &watch->shell_);
        }
        watch->shell_.SleepIdleTabs(std::chrono::steady_clock::now());
        return G_SOURCE_CONTINUE;
      },
      this);
}

TabSleepWatch::~TabSleepWatch() {
  g_source_remove(timer_);
  if (monitor_ != nullptr) {
    g_signal_handlers_disconnect_by_data(monitor_, &shell_);
    g_object_unref(monitor_);
  }
}

}  // namespace shell
