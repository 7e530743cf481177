// A window without a display for tests: it remembers what was asked of it and runs its
// listeners the way a real window does.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/handles.h"

namespace testsupport {

class FakeWindow : public ui::Window {
 public:
  FakeWindow() = default;
  explicit FakeWindow(ui::Bounds bounds) : bounds(bounds) {}

  ui::Bounds GetBounds() const override { return bounds; }
  void Focus() override {
    ++focusRequests;
    for (auto& listener : focusListeners) listener();
  }
  void Close() override {
    if (destroyed) return;
    destroyed = true;
    for (auto& listener : closedListeners) listener();
  }
  void Minimise() override { minimised = true; }
  void Maximise() override { maximised = true; }
  void Unmaximise() override { maximised = false; }
  bool IsMaximised() const override { return maximised; }
  bool IsDestroyed() const override { return destroyed; }
  void RequestRedraw() override { ++redraws; }
  void OnFocus(std::function<void()> listener) override { focusListeners.push_back(std::move(listener)); }
  void OnClosed(std::function<void()> listener) override { closedListeners.push_back(std::move(listener)); }
  void OnShortcut(std::function<bool(const ui::KeyChord&)> listener) override {
    shortcutListeners.push_back(std::move(listener));
  }

  // A key pressed in the window: true when a listener took it.
  bool Press(const ui::KeyChord& chord) {
    for (auto& listener : shortcutListeners) {
      if (listener(chord)) return true;
    }
    return false;
  }

  ui::Bounds bounds;
  int focusRequests = 0;
  int redraws = 0;
  bool minimised = false;
  bool maximised = false;
  bool destroyed = false;
  std::vector<std::function<void()>> focusListeners;
  std::vector<std::function<void()>> closedListeners;
  std::vector<std::function<bool(const ui::KeyChord&)>> shortcutListeners;
};

}  // namespace testsupport
