// An editor host without windows: it records every window the bridge opens and lets a test
// answer or close them from another thread, as the UI thread would.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "bridge/editor_host.h"

namespace bridge::testing {

class FakeEditorHost : public EditorHost {
 public:
  struct Window {
    ui::Window* parent = nullptr;
    EditorRequest request;
    std::function<void(ProcessResult)> answer;
    std::function<void()> onClosed;
    bool closeRequested = false;
  };

  lumeno::Result<EditorHandle> Open(ui::Window* parent, EditorRequest request,
                                    std::function<void(ProcessResult)> answer,
                                    std::function<void()> onClosed) override {
    std::lock_guard lock(mutex_);
    if (failure) return lumeno::Fail(*failure);
    EditorHandle handle = ++last_;
    windows_[handle] = Window{parent, std::move(request), std::move(answer), std::move(onClosed)};
    changed_.notify_all();
    return handle;
  }

  void Close(EditorHandle handle) override {
    std::lock_guard lock(mutex_);
    windows_.at(handle).closeRequested = true;
    changed_.notify_all();
  }

  // Waits until `count` windows have been opened; returns a copy of window `handle`.
  Window WaitForWindow(EditorHandle handle) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return windows_.contains(handle); });
    return windows_.at(handle);
  }

  bool CloseRequested(EditorHandle handle) {
    std::lock_guard lock(mutex_);
    return windows_.at(handle).closeRequested;
  }

  std::size_t Opened() {
    std::lock_guard lock(mutex_);
    return windows_.size();
  }

  std::optional<std::string> failure;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<EditorHandle, Window> windows_;
  EditorHandle last_ = 0;
};

}  // namespace bridge::testing
