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

namespace appstate {
class DownloadList;
class SiteDecisionFile;
}  // namespace appstate

namespace web {

struct EngineOptions {
  // The user's rendering mode: "CPU" renders pages in software, anything else uses the GPU.
  std::string cpuOrGpu = "GPU";
  // false keeps pages out of hardware-accelerated compositing.
  bool compositing = true;
  // Where downloads are listed once the engine runs; none: downloads are not saved.
  appstate::DownloadList* downloads = nullptr;
  // Where permission answers and trusted certificates are remembered; none: nothing is.
  appstate::SiteDecisionFile* siteDecisions = nullptr;
};

enum class TitleChange { Allow, Cancel };

class PageView;

// A new window a page asks for (target=_blank, window.open, a form with a target), or a mail or
// phone link it follows.
struct NewWindowRequest {
  std::string url;        // where the new window is to go ("" or "about:blank" for an empty one)
  std::string openerUrl;  // the page that asks
  bool userGesture = false;
  // A link followed inside the page (mail, phone), not a new window: never answered with a view.
  bool inPlace = false;
  // Makes the view for the new window, hosted in `window` and sharing the opener's web process
  // and session (so window.opener and the page's sign-in hold); the engine loads the requested
  // page into it. Null when it cannot be made. Only during the request.
  std::function<std::shared_ptr<PageView>(std::shared_ptr<ui::Window> window, const ui::WebViewOptions& options)>
      createRelated;
};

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
  // Called on the UI thread when the page asks for a new window or follows a mail or phone link:
  // the handler answers with the view made by the request's createRelated, or null when the
  // request went elsewhere (a project, the system) or was refused.
  virtual void OnNewWindow(std::function<std::shared_ptr<PageView>(const NewWindowRequest&)> handler) = 0;
  // For a view made for a new window: called once when it may be shown, with the size the page
  // asked for (0 when it did not say).
  virtual void OnReadyToShow(std::function<void(int width, int height)> listener) = 0;
  // Called when the page closes its own window (window.close() in a window a script opened).
  virtual void OnCloseRequest(std::function<void()> listener) = 0;
};

class Engine : public ui::WebEngine {
 public:
  // From any thread; the view is made on the UI thread. Calls from its pages carry `window` as
  // their calling window.
  virtual lumeno::Result<std::shared_ptr<PageView>> CreatePageView(std::shared_ptr<ui::Window> window,
                                                                   const ui::WebViewOptions& options) = 0;
};

}  // namespace web
