// Window services for pages: modal child windows with the shell's title bar, and web windows.
#include <string>

#include "core/log.h"
#include "platform/ui/components.h"
#include "shell/app.h"
#include "shell/chrome.h"
#include "theme/theme.h"

namespace shell {

// Returns false when a window of that name is already open (it is focused instead), when no parent
// is set, or when creation fails; true once created and listed under its name.
bool app::OpenWindow(const appstate::WindowSpec& spec) {
  if (auto open = modals.Open.find(spec.WinName); open != modals.Open.end() && open->second.Win) {
    open->second.Win->Focus();
    return false;
  }
  if (!modals.WinParent) return false;

  ui::Bounds parent = modals.WinParent->GetBounds();
  appstate::WindowSpec stored = spec;
  if (stored.Width <= 0) stored.Width = 520;
  if (stored.Height <= 0) stored.Height = 400;

  WindowOptions options;
  options.title = stored.Title;
  options.width = static_cast<int>(stored.Width);
  options.height = static_cast<int>(stored.Height);
  // Centred on the parent; integer division truncates toward zero, and (0, 0) leaves the
  // placement to the platform.
  long long x = parent.x + (parent.width - stored.Width) / 2;
  long long y = parent.y + (parent.height - stored.Height) / 2;
  if (x != 0 || y != 0) options.position = std::pair<int, int>(static_cast<int>(x), static_cast<int>(y));
  options.parent = modals.WinParent;
  options.modal = true;
  options.hiddenTitleBar = true;
  options.resizable = false;

  // Copies are taken because stored is moved into modals.Open below, so the view closure must not
  // refer to it.
  std::function<void(ui::Context&)> body = stored.View;
  std::string title = stored.Title;
  appstate::WindowName name = stored.WinName;
  // Each frame builds a spec holding only title and name, which are the only fields
  // childWindowView reads.
  options.view = [this, title, name, body](ui::Context& cx) {
    appstate::WindowSpec shown;
    shown.Title = title;
    shown.WinName = name;
    childWindowView(cx, shown, body);
  };

  std::shared_ptr<ui::Window> window = desktop.CreateWindow(options);
  if (!window) return false;
  stored.Win = window;
  std::function<void()> onClosed = stored.OnClosed;
  modals.Open[name] = std::move(stored);

  std::weak_ptr<ui::Window> weakWindow = window;
  // The entry is erased only if it still holds this window, so a closing older window cannot
  // remove a newer one opened under the same name; the caller's onClosed runs either way.
  window->OnClosed([this, name, onClosed, weakWindow] {
    auto open = modals.Open.find(name);
    if (open != modals.Open.end() && open->second.Win == weakWindow.lock()) modals.Open.erase(open);
    if (onClosed) onClosed();
  });
  return true;
}

void app::CloseWindow(const appstate::WindowName& name) {
  auto open = modals.Open.find(name);
  // Only asks the window to close; its OnClosed handler removes the entry.
  if (open != modals.Open.end() && open->second.Win) open->second.Win->Close();
}

// A fresh set of modal windows parented to the main window, with none open.
appstate::ModalWindows app::NewWindow() { return appstate::ModalWindows{win, {}}; }

void app::OpenWebWindow(const std::string& key, const std::string& title, const std::string& url) {
  if (auto open = webWindows.find(key);
      open != webWindows.end() && open->second.window && !open->second.window->IsDestroyed()) {
    open->second.window->Focus();
    return;
  }

  // An address without scheme or host is the user's typing error: say so and keep running.
  auto origin = appstate::Store::OriginFormUrl(url);
  if (!origin) {
    std::string message = "获取网站源站失败: " + origin.error().message;
    lumeno::log::Line(message);
    desktop.ShowMessage(win, "无法打开网页窗口", message);
    return;
  }

  WebWindowOptions options;
  options.title = title;
  options.web.url = url;
  // Only the origin of the starting address is trusted.
  options.web.trustedOrigins = {*origin};
  options.web.developerTools = true;
  options.web.siteName = title;
  options.web.project = key;
  options.downloads = &downloads;
  // The view reads the window from webWindows by key each frame, so frames drawn before it is
  // listed show nothing.
  options.view = [this, key](ui::Context& cx) { webWindowView(cx, key); };
  auto created = desktop.CreateWebWindow(options);
  if (!created) {
    std::string message = "打开网页窗口失败: " + created.error().message;
    lumeno::log::Line(message);
    desktop.ShowMessage(win, "无法打开网页窗口", message);
    return;
  }
  WebWindow opened = *created;
  webWindows[key] = opened;

  // The window keeps the title it was given while pages change their document title.
  if (opened.view) desktop.OnPageTitle(opened, [](const std::string&) { return true; });

  if (opened.view) opened.view->OnOpenInBrowser([this](const std::string& link) { openInBrowser(link); });
  watchWindow(opened, WindowPage(key));
  std::weak_ptr<ui::Window> weakWindow = opened.window;
  // Closing drops both the listing and the page's UI state, but only if the listing still holds
  // this window.
  opened.window->OnClosed([this, key, weakWindow] {
    auto open = webWindows.find(key);
    if (open == webWindows.end() || open->second.window != weakWindow.lock()) return;
    webWindows.erase(open);
    pageUi.erase(WindowPage(key).ui);
  });
}

void app::watchWindow(const WebWindow& opened, const PageKey& key) {
  // Weak pointers keep these callbacks from holding the window or view alive.
  std::weak_ptr<ui::Window> weakWindow = opened.window;
  std::weak_ptr<ui::WebView> weakView = opened.view;
  // A web window takes the page keys too.
  opened.window->OnShortcut([this, key, weakView](const ui::KeyChord& chord) {
    auto view = weakView.lock();
    // Returns false once the view is gone, so the shortcut is not handled here.
    return view && pageShortcut(key, view, chord);
  });
  opened.window->OnFocus([this, weakWindow, weakView] {
    // Either part may be null if it was already released when focus arrived.
    focusedWebWin = WebWindow{weakWindow.lock(), weakView.lock()};
  });
}

void app::webWindowView(ui::Context& cx, const std::string& key) {
  auto open = webWindows.find(key);
  windowPageArea(cx, WindowPage(key), open != webWindows.end() ? &open->second : nullptr);
}

void app::windowPageArea(ui::Context& cx, const PageKey& key, const WebWindow* shown) {
  // The accent theme is applied on every frame, so a change in settings reaches open windows.
  theme::ApplyTheme(cx, store.Settings.Accent);
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Column(cx,
             {.gap = 0,
              .background = theme.background,
              .width = ui::Fill(),
              .height = ui::Fill(),
              .align = ui::Align::Stretch},
             [&] {
               // Drawn from the window's first frame on, which may come before it is listed.
               if (shown == nullptr || !shown->view) return;
               webContent(cx, key, shown->window, shown->view);
             });
}

}  // namespace shell

namespace shell {

void app::childWindowView(ui::Context& cx, const appstate::WindowSpec& spec,
                          const std::function<void(ui::Context&)>& body) {
  theme::ApplyTheme(cx, store.Settings.Accent);
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Color chrome = chromeColor(theme);
  ui::Column(
      cx, {.background = theme.background, .width = ui::Fill(), .height = ui::Fill(), .align = ui::Align::Stretch},
      [&] {
        ui::Row(cx,
                {.key = "title-bar",
                 .padding = {0, 4, 0, 8},
                 .borderWidth = {0, 0, 1, 0},
                 .borderColor = theme.border,
                 .background = chrome,
                 .width = ui::Fill(),
                 .height = ui::Px(32),
                 .align = ui::Align::Center,
                 .windowDrag = true},
                [&] {
                  ui::Text(cx, spec.Title, {.width = ui::Grow()});
                  // Without the icon there is no close button at all.
                  auto close = icons.GetSvg("x");
                  if (!close) return;
                  if (ChromeButton(cx, {.key = "close", .label = "关闭", .icon = close, .rest = chrome, .danger = true})
                          .clicked) {
                    // The name is copied because spec refers to a spec built for this frame only,
                    // which the deferred close outlives.
                    appstate::WindowName name = spec.WinName;
                    // Deferred so the window is not closed while its own frame is being built.
                    cx.Defer([this, name] { CloseWindow(name); });
                  }
                });
        ui::Column(cx, {.width = ui::Fill(), .height = ui::Grow(), .align = ui::Align::Stretch}, [&] {
          // An empty body shows a placeholder rather than a blank window.
          if (body) {
            body(cx);
          } else {
            ui::Text(cx, "（空页面）");
          }
        });
      });
  // Escape closes the window once the body's popups had their turn with it.
  if (cx.TakeKey(ui::KeyCode::Escape)) {
    // Copied by value for the same reason as the close button, since the deferred close runs after
    // spec is gone.
    appstate::WindowName name = spec.WinName;
    cx.Defer([this, name] { CloseWindow(name); });
  }
}

}  // namespace shell
