// The update window on GTK and WebKit: a small top-level window whose content is a generated
// page. Every operation may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/update/update_view.h"

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace update {

// True when the application shows its dark colour scheme; asked on the UI thread. When absent,
// the window follows GTK's dark flag, which the application's style manager switches.
using AppearanceQuery = std::function<bool()>;

class GtkUpdateWindow final : public UpdateWindow {
 public:
  // `onAnswer` is called on the UI thread, at most once per view serial.
  GtkUpdateWindow(AnswerCallback onAnswer, AppearanceQuery isDark);
  ~GtkUpdateWindow() override;
  GtkUpdateWindow(const GtkUpdateWindow&) = delete;
  GtkUpdateWindow& operator=(const GtkUpdateWindow&) = delete;

  void Show(const View& view, std::uint64_t serial) override;
  void UpdateProgress(double fraction, const std::string& message) override;
  void Close() override;

  // The open window and its page, or null; for tests, on the UI thread only.
  GtkWindow* NativeWindow() const;
  WebKitWebView* PageView() const;
  // True once the window has been shown for the current page.
  bool IsShown() const;

 private:
  class Impl;
  std::shared_ptr<Impl> impl_;
};

std::unique_ptr<UpdateWindow> MakeUpdateWindow(AnswerCallback onAnswer, AppearanceQuery isDark = {});

}  // namespace update
