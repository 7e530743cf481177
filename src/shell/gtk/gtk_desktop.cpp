#include "core/try.h"
#include "shell/gtk/gtk_desktop.h"

#include <adwaita.h>

#include "core/log.h"
#include "platform/gtk/file_chooser.h"

namespace shell {
namespace {

std::shared_ptr<ui::Window> shared(ui::Window& window) {
  if (gtkp::Window* native = gtkp::AsGtkWindow(&window)) return native->shared_from_this();
  return nullptr;
}

}  // namespace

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
  if (engine_ == nullptr) return lumeno::Fail("网页引擎尚未就绪");
  gtkp::WindowOptions native;
  native.title = options.title;
  native.width = options.width;
  native.height = options.height;
  auto created = application_.CreateWindow(std::move(native));
  LUMENO_TRY(created);
  std::shared_ptr<gtkp::Window> window = *created;
  auto view = engine_->CreatePageView(window, options.web);
  if (!view) {
    window->Close();
    return lumeno::Unexpected(view.error());
  }
  auto hosted = std::make_shared<HostedWebView>(*view);
  window->SetContent(hosted);
  return WebWindow{window, hosted};
}

void GtkDesktop::OnPageTitle(const WebWindow& window, std::function<bool(const std::string&)> listener) {
  auto* hosted = dynamic_cast<HostedWebView*>(window.view.get());
  if (hosted == nullptr) return;
  hosted->View().OnPageTitle([listener = std::move(listener)](const std::string& title) {
    return listener(title) ? web::TitleChange::Cancel : web::TitleChange::Allow;
  });
}

void GtkDesktop::ShowMessage(const std::shared_ptr<ui::Window>& parent, const std::string& title,
                             const std::string& message) {
  gtkp::Window* owner = gtkp::AsGtkWindow(parent.get());
  GtkWidget* dialog = adw_message_dialog_new(owner != nullptr ? owner->Native() : nullptr,
                                             title.c_str(), message.c_str());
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

lumeno::Result<std::shared_ptr<ui::WebView>> GtkDesktop::CreateWebView(ui::Window& window,
                                                                       const ui::WebViewOptions& options) {
  if (engine_ == nullptr) return lumeno::Fail("网页引擎尚未就绪");
  std::shared_ptr<ui::Window> owner = shared(window);
  if (!owner) return lumeno::Fail("web views need a window of this application");
  auto view = engine_->CreatePageView(owner, options);
  LUMENO_TRY(view);
  // A page shown in a tab never renames the main window, and its failures show the tab's panel.
  (*view)->OnPageTitle([](const std::string&) { return web::TitleChange::Cancel; });
  (*view)->DrawOwnErrorPanel();
  return std::shared_ptr<ui::WebView>(std::make_shared<HostedWebView>(*view));
}

}  // namespace shell
