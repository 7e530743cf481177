// A web view on WebKitGTK with the page bridge: the page runtime object, trust decided at each
// committed navigation, calls on worker threads, and their cancellation.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/services.h"
#include "bridge/workers.h"
#include "core/error.h"
#include "platform/ui/handles.h"

namespace web {

enum class TitleChange { Allow, Cancel };

class WebKitView : public ui::WebView {
 public:
  struct Core;  // shared with the signal handlers and finishing calls; internal

  explicit WebKitView(std::shared_ptr<Core> core) : core_(std::move(core)) {}
  ~WebKitView() override;

  bool HasPage() const override;
  void ToggleInspector() override;
  bool InspectorOpen() const override;
  std::string CurrentURL() const override;
  bool MaySleep() const override;
  void Destroy() override;

  // The GTK widget to host (a WebKitWebView); null once destroyed. The view keeps its own
  // reference, so hosting it and taking it out again does not free it. UI thread only.
  GtkWidget* Widget() const;

  // Called on the UI thread whenever the page changes its document title. Unless a listener
  // cancels the change, the title becomes the title of the window the view is hosted in.
  void OnPageTitle(std::function<TitleChange(const std::string& title)> listener);

  // Sends a declared page event with its payload (JSON text) to the current document; the
  // runtime holds it until the document's content is loaded. UI thread only.
  lumeno::Result<void> Emit(std::string_view event, std::string_view payloadJson);

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace web
