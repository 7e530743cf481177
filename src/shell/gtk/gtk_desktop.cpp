/*
 * Provides the shell's desktop services on GTK and libadwaita: plain windows, web windows, tab web
 * views, message dialogs, file choosers, fullscreen keys and the downloads popover. Every page
 * view it creates passes through watchPageWindows. A page's request for a new window is first
 * given to router_, and related requests open in a hidden window built by openRelatedWindow, which
 * inherits the opener's options and shows itself once the page is ready. Web windows cascade 32 px
 * right and down from lastWebWindow_, the most recent one that is still open.
 */
#include "shell/gtk/gtk_desktop.h"
#include "core/try.h"

#include <adwaita.h>

#include "core/log.h"
#include "platform/gtk/file_chooser.h"
#include "shell/gtk/downloads_popover.h"
#include "shell/gtk/fullscreen_keys.h"

namespace shell {
namespace {

// Only GTK windows of this application can give a shared_ptr; any other window gives null.
std::shared_ptr<ui::Window> shared(ui::Window& window) {
  if (gtkp::Window* native = gtkp::AsGtkWindow(&window)) return native->shared_from_this();
  return nullptr;
}

}  // namespace

// A hidden title bar also hides the window buttons. A failure is logged and returns null instead
// of an error.
std::shared_ptr<ui::Window> GtkDesktop::CreateWindow(const WindowOptions& options) {
  gtkp::WindowOptions native;
  native.title = options.title;
  native.width = options.width;
  native.height = options.height;
  if (options.position) native.position = gtkp::Position{options.position->first, options.position->second};
  native.parent = options.parent;
  native.modal = options.modal;
  native.titleBar = options.hiddenTitleBar ? gtkp::TitleBar::Hidden : gtkp::TitleBar::System;
  native.hideWindowButtons = options.hiddenTitleBar;
  native.resizable = options.resizable;
  native.stateKey = options.stateKey;
  native.view = options.view;
  auto created = application_.CreateWindow(std::move(native));
  if (!created) {
    lumeno::log::Printf("创建窗口失败: {}", created.error().message);
    return nullptr;
  }
  return *created;
}

lumeno::Result<WebWindow> GtkDesktop::CreateWebWindow(const WebWindowOptions& options) {
  // Fails with an error while no engine is set.
  if (engine_ == nullptr) return lumeno::Fail("网页引擎尚未就绪");
  gtkp::WindowOptions native;
  native.title = options.title;
  native.width = options.width;
  native.height = options.height;
  native.position = cascadePosition();
  // Shown once its title strip is in place.
  native.visible = false;
  native.view = options.view;
  auto created = application_.CreateWindow(std::move(native));
  LUMENO_TRY(created);
  std::shared_ptr<gtkp::Window> window = *created;
  auto view = engine_->CreatePageView(window, options.web);
  // The window already exists when the view fails, so it is closed to avoid leaving a hidden,
  // empty window behind.
  if (!view) {
    window->Close();
    return lumeno::Unexpected(view.error());
  }
  watchPageWindows(**view, options.web);
  // The window's view draws the panel of a failed load, as a tab does.
  (*view)->DrawOwnErrorPanel();
  // The downloads button is added only when the options carry a list.
  if (options.downloads != nullptr) AddDownloadsButton(*window, *options.downloads);
  AddFullscreenKeys(*window);
  // The window is presented only now because it was created hidden.
  window->Present();
  // The next web window cascades from this one.
  lastWebWindow_ = window;
  return WebWindow{window, std::make_shared<HostedWebView>(*view)};
}

void GtkDesktop::OnPageTitle(const WebWindow& window, std::function<bool(const std::string&)> listener) {
  // Only views that are HostedWebView can be listened to; any other view is ignored.
  auto* hosted = dynamic_cast<HostedWebView*>(window.view.get());
  if (hosted == nullptr) return;
  hosted->View().OnPageTitle([listener = std::move(listener)](const std::string& title) {
    // A true from the listener gives Cancel, which keeps the engine's own title change from
    // applying.
    return listener(title) ? web::TitleChange::Cancel : web::TitleChange::Allow;
  });
}

void GtkDesktop::ShowMessage(const std::shared_ptr<ui::Window>& parent, const std::string& title,
                             const std::string& message) {
  gtkp::Window* owner = gtkp::AsGtkWindow(parent.get());
  // Without a GTK owner, the dialog has no parent window. "ok" is both the default and the close
  // response, so the button, Enter and closing the dialog all end with it.
  GtkWidget* dialog =
      adw_message_dialog_new(owner != nullptr ? owner->Native() : nullptr, title.c_str(), message.c_str());
  adw_message_dialog_add_response(ADW_MESSAGE_DIALOG(dialog), "ok", "确定");
  adw_message_dialog_set_default_response(ADW_MESSAGE_DIALOG(dialog), "ok");
  adw_message_dialog_set_close_response(ADW_MESSAGE_DIALOG(dialog), "ok");
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_present(GTK_WINDOW(dialog));
}

void GtkDesktop::ChooseFile(const std::shared_ptr<ui::Window>& parent, const appstate::FileChoice& choice,
                            std::function<void(std::optional<std::string>)> done) {
  gtkp::Window* owner = gtkp::AsGtkWindow(parent.get());
  gtkp::ShowFileChooser(owner != nullptr ? owner->Native() : nullptr,
                        {.save = choice.mode == appstate::FileChoice::Mode::Save,
                         .title = choice.title,
                         .suggestedName = choice.suggestedName},
                        std::move(done));
}

void GtkDesktop::OnFullscreen(const std::shared_ptr<ui::Window>& window, std::function<void(bool)> changed) {
  // Windows that are not GTK windows get no keys.
  if (gtkp::Window* native = gtkp::AsGtkWindow(window.get())) AddFullscreenKeys(*native, std::move(changed));
}

void GtkDesktop::ShowDownloads(const std::shared_ptr<ui::Window>& window, ui::Rect anchor,
                               appstate::DownloadList& downloads) {
  if (gtkp::Window* native = gtkp::AsGtkWindow(window.get())) ShowDownloadsPopover(*native, anchor, downloads);
}

lumeno::Result<std::shared_ptr<ui::WebView>> GtkDesktop::CreateWebView(ui::Window& window,
                                                                       const ui::WebViewOptions& options) {
  if (engine_ == nullptr) return lumeno::Fail("网页引擎尚未就绪");
  std::shared_ptr<ui::Window> owner = shared(window);
  // A window from outside this application cannot host a view.
  if (!owner) return lumeno::Fail("web views need a window of this application");
  auto view = engine_->CreatePageView(owner, options);
  LUMENO_TRY(view);
  // A page shown in a tab never renames the main window, and its failures show the tab's panel.
  (*view)->OnPageTitle([](const std::string&) { return web::TitleChange::Cancel; });
  (*view)->DrawOwnErrorPanel();
  watchPageWindows(**view, options);
  return std::shared_ptr<ui::WebView>(std::make_shared<HostedWebView>(*view));
}

void GtkDesktop::watchPageWindows(web::PageView& view, const ui::WebViewOptions& opener) {
  // The popup inherits the opener's trust and name, not its start page or its tab.
  ui::WebViewOptions inherited{.trustedOrigins = opener.trustedOrigins,
                               .developerTools = true,
                               .siteName = opener.siteName,
                               .project = opener.project};
  view.OnNewWindow([this, inherited](const web::NewWindowRequest& request) -> std::shared_ptr<web::PageView> {
    // With no router set, every new-window request gets no view.
    if (!router_) return nullptr;
    bool related = router_(PageWindowRequest{request.url, request.openerUrl, request.userGesture});
    // Unrelated requests and in-place requests get no new window.
    if (!related || request.inPlace) return nullptr;
    return openRelatedWindow(request, inherited);
  });
}

std::shared_ptr<web::PageView> GtkDesktop::openRelatedWindow(const web::NewWindowRequest& request,
                                                             const ui::WebViewOptions& options) {
  // Without the engine's createRelated, no window is made.
  if (!request.createRelated) return nullptr;
  gtkp::WindowOptions native;
  native.width = 1200;
  native.height = 800;
  native.position = cascadePosition();
  // Shown once the page is ready and has said what size it wants.
  native.visible = false;
  // The shell draws the page area once the page is made (the window shows nothing before).
  auto content = std::make_shared<std::function<void(ui::Context&)>>();
  native.view = [content](ui::Context& cx) {
    if (*content) (*content)(cx);
  };
  auto created = application_.CreateWindow(std::move(native));
  if (!created) {
    lumeno::log::Printf("打开新窗口失败: {}", created.error().message);
    return nullptr;
  }
  std::shared_ptr<gtkp::Window> window = *created;
  // The bridge trusts the window only where it trusts the opener: the same origins, checked at
  // every navigation as in any view.
  std::shared_ptr<web::PageView> view = request.createRelated(window, options);
  // If the engine could not make the view, the hidden window is closed so that it does not linger.
  if (!view) {
    window->Close();
    return nullptr;
  }
  watchPageWindows(*view, options);
  view->DrawOwnErrorPanel();
  // The callbacks hold a weak pointer, so they neither keep the window alive nor touch it once it
  // is destroyed.
  std::weak_ptr<gtkp::Window> weak = window;
  view->OnReadyToShow([weak](int width, int height) {
    auto shown = weak.lock();
    if (!shown || shown->IsDestroyed()) return;
    // A width or height of 0 or less keeps the 1200×800 default size.
    if (width > 0 && height > 0) gtk_window_set_default_size(shown->Native(), width, height);
    shown->Present();
  });
  // Titled by its page from the start: the page may name itself before the window's first frame
  // hosts the view.
  view->OnPageTitle([weak](const std::string& title) {
    if (auto titled = weak.lock(); titled && !titled->IsDestroyed())
      gtk_window_set_title(titled->Native(), title.c_str());
    return web::TitleChange::Cancel;
  });
  // A page's own close request closes its window.
  view->OnCloseRequest([weak] {
    if (auto closing = weak.lock()) closing->Close();
  });
  // Until relatedContent_ is set, the window shows nothing but its title strip.
  if (relatedContent_)
    *content = relatedContent_(WebWindow{window, std::make_shared<HostedWebView>(view)}, options.project);
  if (downloads_ != nullptr) AddDownloadsButton(*window, *downloads_);
  AddFullscreenKeys(*window);
  lastWebWindow_ = window;
  return view;
}

std::optional<gtkp::Position> GtkDesktop::cascadePosition() const {
  auto last = lastWebWindow_.lock();
  if (!last || last->IsDestroyed()) return std::nullopt;
  ui::Bounds bounds = last->GetBounds();
  // For example, a last window at (100, 80) puts the next at (132, 112). With no open previous
  // window, no position is set.
  return gtkp::Position{bounds.x + 32, bounds.y + 32};
}

}  // namespace shell
