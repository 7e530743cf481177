// Drives the sleep of background web tabs on the desktop: a look every half minute, and GLib's
// memory monitor for when memory runs short.
#pragma once

#include <gio/gio.h>

#include "shell/app.h"

namespace shell {

class TabSleepWatch {
 public:
  explicit TabSleepWatch(app& shell);
  ~TabSleepWatch();
  TabSleepWatch(const TabSleepWatch&) = delete;
  TabSleepWatch& operator=(const TabSleepWatch&) = delete;

 private:
  app& shell_;
  guint timer_ = 0;
  GMemoryMonitor* monitor_ = nullptr;
};

}  // namespace shell
