// The web engine on WebKitGTK: creates web views bound to the page bridge. Nothing of WebKit is
// started before the first view is asked for.
#pragma once

#include <webkit/webkit.h>

#include <memory>
#include <optional>
#include <string>

#include "bridge/services.h"
#include "bridge/workers.h"
#include "core/error.h"
#include "platform/ui/handles.h"
#include "platform/web/downloads.h"
#include "platform/web/page_view.h"
#include "platform/web/webkit_view.h"

namespace web {

class WebKitEngine : public Engine {
 public:
  // Create on the UI thread. The first view clears the previous run's browsing data and hands the
  // rendering mode to the web processes through their environment. `services` must outlive the
  // engine and its views.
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
  lumeno::Result<std::shared_ptr<PageView>> CreatePageView(std::shared_ptr<ui::Window> window,
                                                           const ui::WebViewOptions& options) override;

  // On the UI thread, from a page's new-window request: a view sharing `opener`'s web process and
  // session, which the engine loads with the requested page itself. Null when it cannot be made.
  std::shared_ptr<WebKitView> CreateRelatedView(WebKitWebView* opener, std::shared_ptr<ui::Window> window,
                                                const ui::WebViewOptions& options);

 private:
  lumeno::Result<std::shared_ptr<WebKitView>> createView(std::shared_ptr<ui::Window> window,
                                                         const ui::WebViewOptions& options, WebKitWebView* related);

  const bridge::Services& services_;
  void start();  // before the first view, on the UI thread

  std::shared_ptr<bridge::Workers> workers_;
  EngineOptions options_;
  GObject* settings_ = nullptr;             // WebKitSettings shared by every view, made by the first
  GObject* context_ = nullptr;              // WebKitWebContext of every view, made by the first
  std::optional<DownloadSaver> downloads_;  // from the start on, when options_ list downloads
};

}  // namespace web
