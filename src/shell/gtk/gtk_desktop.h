// The shell's desktop on GTK and WebKitGTK: windows from the GTK backend, web views from the web
// engine (wrapped so the backend can host them), the application's life cycle and data store.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/glib/ui_thread.h"
#include "platform/gtk/application.h"
#include "platform/gtk/window.h"
#include "platform/web/page_view.h"
#include "shell/desktop.h"

namespace shell {

// A web view the GTK backend can host: the engine's view plus its GTK widget.
class HostedWebView : public ui::WebView, public gtkp::HostableWidget {
 public:
  explicit HostedWebView(std::shared_ptr<web::PageView> view) : view_(std::move(view)) {}
  bool HasPage() const override { return view_->HasPage(); }
  void ToggleInspector() override { view_->ToggleInspector(); }
  bool InspectorOpen() const override { return view_->InspectorOpen(); }
  std::string CurrentURL() const override { return view_->CurrentURL(); }
  bool MaySleep() const override { return view_->MaySleep(); }
  void Destroy() override { view_->Destroy(); }
  ui::PageLoad Load() const override { return view_->Load(); }
  void Reload(bool bypassCache) override { view_->Reload(bypassCache); }
  void GoBack() override { view_->GoBack(); }
  void GoForward() override { view_->GoForward(); }
  void StopLoading() override { view_->StopLoading(); }
  double Zoom() const override { return view_->Zoom(); }
  void SetZoom(double level) override { view_->SetZoom(level); }
  void Print() override { view_->Print(); }
  void Find(const std::string& text, ui::FindStep step) override { view_->Find(text, step); }
  void EndFind() override { view_->EndFind(); }
  ui::FindState Found() const override { return view_->Found(); }
  void SetBackground(ui::Color color) override { view_->SetBackground(color); }
  void OnChanged(std::function<void()> listener) override { view_->OnChanged(std::move(listener)); }
  void OnOpenInBrowser(std::function<void(const std::string&)> listener) override {
    view_->OnOpenInBrowser(std::move(listener));
  }
  void TrustCertificate() override { view_->TrustCertificate(); }
  GtkWidget* Widget() override { return view_->Widget(); }
  web::PageView& View() { return *view_; }

 private:
  std::shared_ptr<web::PageView> view_;
};

class GtkDesktop : public Desktop, public ui::WebEngine {
 public:
  explicit GtkDesktop(gtkp::Application& application) : application_(application) {}

  // The engine exists once the application is ready (it needs GTK); until then no web views.
  void SetWebEngine(web::Engine* engine) { engine_ = engine; }

  std::shared_ptr<ui::Window> CreateWindow(const WindowOptions& options) override;
  lumeno::Result<WebWindow> CreateWebWindow(const WebWindowOptions& options) override;
  void OnPageTitle(const WebWindow& window, std::function<bool(const std::string&)> listener) override;
  void ShowMessage(const std::shared_ptr<ui::Window>& parent, const std::string& title,
                   const std::string& message) override;
  int AskBeforeStart(const Question& question) override {
    return application_.AskBeforeRun(question.title, question.message, question.buttons, question.defaultButton,
                                     question.cancelButton);
  }
  void RunOnUI(std::function<void()> fn) override { uithread::Post(std::move(fn)); }
  void Quit() override { application_.Quit(); }
  void Relaunch() override { application_.Relaunch(); }
  std::string Version() const override { return std::string(application_.Version()); }
  void SetColorScheme(std::string_view scheme) override { application_.SetColorScheme(scheme); }
  lumeno::Result<void> RegisterGlobalShortcut(std::string_view accelerator, std::function<void()> handler) override {
    return application_.RegisterGlobalShortcut(accelerator, std::move(handler));
  }
  void ChooseFile(const std::shared_ptr<ui::Window>& parent, const appstate::FileChoice& choice,
                  std::function<void(std::optional<std::string>)> done) override;
  void OnFullscreen(const std::shared_ptr<ui::Window>& window, std::function<void(bool)> changed) override;
  void ShowDownloads(const std::shared_ptr<ui::Window>& window, ui::Rect anchor,
                     appstate::DownloadList& downloads) override;
  void SetPageWindowRouter(std::function<bool(const PageWindowRequest&)> router, appstate::DownloadList* downloads,
                           RelatedWindowContent content) override {
    router_ = std::move(router);
    downloads_ = downloads;
    relatedContent_ = std::move(content);
  }

  // ui::WebEngine: web views of tabs, hosted by the main window's drawing widget.
  lumeno::Result<std::shared_ptr<ui::WebView>> CreateWebView(ui::Window& window,
                                                             const ui::WebViewOptions& options) override;

 private:
  // Routes the new windows `view`'s pages ask for; a related window trusts what its opener
  // trusts and carries its site name.
  void watchPageWindows(web::PageView& view, const ui::WebViewOptions& opener);
  std::shared_ptr<web::PageView> openRelatedWindow(const web::NewWindowRequest& request,
                                                   const ui::WebViewOptions& opener);
  // A little down and right of the last web window while it is open; else centred.
  std::optional<gtkp::Position> cascadePosition() const;

  gtkp::Application& application_;
  web::Engine* engine_ = nullptr;
  std::function<bool(const PageWindowRequest&)> router_;
  std::weak_ptr<gtkp::Window> lastWebWindow_;
  appstate::DownloadList* downloads_ = nullptr;  // for the title strips of web windows
  RelatedWindowContent relatedContent_;
};

}  // namespace shell
