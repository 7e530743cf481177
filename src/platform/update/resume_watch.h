// Notices the system waking from sleep (logind's PrepareForSleep(false) on the system bus).
#pragma once

#include <functional>

typedef struct _GDBusConnection GDBusConnection;

namespace update {

class ResumeWatch {
 public:
  ResumeWatch() = default;
  ~ResumeWatch() { Stop(); }
  ResumeWatch(const ResumeWatch&) = delete;
  ResumeWatch& operator=(const ResumeWatch&) = delete;

  // Subscribes; `onResume` runs in the thread-default main context of the caller (the UI thread
  // when called from there). Without a system bus this logs once and watches nothing.
  void Start(std::function<void()> onResume);
  void Stop();

 private:
  GDBusConnection* bus_ = nullptr;
  unsigned subscription_ = 0;
  std::function<void()> onResume_;
};

}  // namespace update
