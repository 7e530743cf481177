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
#include "platform/web/page_view.h"

namespace web {

class WebKitView : public PageView {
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

  // Page controls (page_controls.cpp), UI thread only.
  ui::PageLoad Load() const override;
  void Reload(bool bypassCache) override;
  void GoBack() override;
  void GoForward() override;
  void StopLoading() override;
  double Zoom() const override;
  void SetZoom(double level) override;
  void Print() override;
  void Find(const std::string& text, ui::FindStep step) override;
  void EndFind() override;
  ui::FindState Found() const override;
  void SetBackground(ui::Color color) override;
  void OnChanged(std::function<void()> listener) override;
  void OnOpenInBrowser(std::function<void(const std::string&)> listener) override;
  void DrawOwnErrorPanel() override;
  void TrustCertificate() override;  // certificates.cpp

  // The hosted widget is the WebKitWebView itself.
  GtkWidget* Widget() const override;
  void OnPageTitle(std::function<TitleChange(const std::string& title)> listener) override;
  lumeno::Result<void> Emit(std::string_view event, std::string_view payloadJson) override;
  void OnNewWindow(std::function<std::shared_ptr<PageView>(const NewWindowRequest&)> handler) override;
  void OnReadyToShow(std::function<void(int width, int height)> listener) override;
  void OnCloseRequest(std::function<void()> listener) override;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace web
