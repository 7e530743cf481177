// What the program sees of the web engine: views it can host and the engine that makes them.
// The WebKit side implements these in the web module (lumeno-web.so), which the program loads
// only when the first web view is needed (web_module.h); nothing here names WebKit.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/error.h"
#include "platform/ui/handles.h"

namespace web {

struct EngineOptions {
  // The user's rendering mode: "CPU" renders pages in software, anything else uses the GPU.
  std::string cpuOrGpu = "GPU";
  // false keeps pages out of hardware-accelerated compositing.
  bool compositing = true;
};

enum class TitleChange { Allow, Cancel };

class PageView : public ui::WebView {
 public:
  // The GTK widget to host; null once destroyed. The view keeps its own reference, so hosting it
  // and taking it out again does not free it. UI thread only.
  virtual GtkWidget* Widget() const = 0;

  // Called on the UI thread whenever the page changes its document title. Unless a listener
  // cancels the change, the title becomes the title of the window the view is hosted in.
  virtual void OnPageTitle(std::function<TitleChange(const std::string& title)> listener) = 0;

  // Sends a declared page event with its payload (JSON text) to the current document; the
  // runtime holds it until the document's content is loaded. UI thread only.
  virtual lumeno::Result<void> Emit(std::string_view event, std::string_view payloadJson) = 0;

  // Failed loads are shown by the hosting view's own panel: the engine's error page stays away.
  // Without this the engine shows its page.
  virtual void DrawOwnErrorPanel() = 0;
};

class Engine : public ui::WebEngine {
 public:
  // From any thread; the view is made on the UI thread. Calls from its pages carry `window` as
  // their calling window.
  virtual lumeno::Result<std::shared_ptr<PageView>> CreatePageView(std::shared_ptr<ui::Window> window,
                                                                   const ui::WebViewOptions& options) = 0;
};

}  // namespace web
