// The web engine on WebKitGTK: creates web views bound to the page bridge and clears the
// browsing data of the default data store.
#pragma once

#include <memory>
#include <string>

#include "bridge/services.h"
#include "bridge/workers.h"
#include "core/error.h"
#include "platform/ui/handles.h"
#include "platform/web/webkit_view.h"

namespace web {

struct EngineOptions {
  // The user's rendering mode: "CPU" renders pages in software, anything else uses the GPU.
  std::string cpuOrGpu = "GPU";
  // false keeps pages out of hardware-accelerated compositing.
  bool compositing = true;
};

class WebKitEngine : public ui::WebEngine {
 public:
  // Create on the UI thread, before the first web view: the rendering mode is handed to the web
  // processes through their environment. `services` must outlive the engine and its views.
  WebKitEngine(const bridge::Services& services, EngineOptions options);
  ~WebKitEngine() override;

  // The window is borrowed: it must outlive the view's calls. Prefer CreateView with a shared
  // window where one exists.
  lumeno::Result<std::shared_ptr<ui::WebView>> CreateWebView(ui::Window& window,
                                                             const ui::WebViewOptions& options) override;
  // From any thread; the view is created on the UI thread. Calls from its pages carry `window`
  // as their calling window.
  lumeno::Result<std::shared_ptr<WebKitView>> CreateView(std::shared_ptr<ui::Window> window,
                                                         const ui::WebViewOptions& options);

  // Clears every kind of browsing data of the default network session and waits for it.
  lumeno::Result<void> ClearBrowsingData();

 private:
  const bridge::Services& services_;
  std::shared_ptr<bridge::Workers> workers_;
  GObject* settings_ = nullptr;  // WebKitSettings shared by every view
};

}  // namespace web
