// Start-up before the loop, the ready callback and the F12 handler.
#include <filesystem>
#include <string>

#include "core/log.h"
#include "core/replace_file.h"
#include "core/try.h"
#include "platform/ui/context.h"
#include "platform/ui/elements.h"
#include "shell/app.h"

namespace shell {

// Only the desktop is kept here; Start then loads the menu, icons and settings, and Ready builds
// the main window, so Start comes first.
app::app(Desktop& desktop) : desktop(desktop) {}

// The menu is read from the SVG bundle. Each LUMENO_TRY returns the error early, and menuGroups is
// replaced only after decoding succeeds.
lumeno::Result<void> app::loadMenu(const lumeno::Bundle& svgBundle) {
  auto text = svgBundle.Read("assets/menu.json");
  LUMENO_TRY(text);
  auto groups = appstate::DecodeMenu(*text);
  LUMENO_TRY(groups);
  menuGroups = std::move(*groups);
  // A duplicate id is a defect of the shipped menu: nothing sensible can be shown.
  if (auto filled = store.FillCatalogue(menuGroups); !filled) {
    lumeno::log::Fatal(filled.error().message);
  }
  return {};
}

lumeno::Result<void> app::buildIcons(const lumeno::Bundle& svgBundle) {
  // Each SVG becomes a renderer that draws the image filling whatever box it is given.
  return appstate::LoadSvgIcons(svgBundle, icons, [](std::shared_ptr<ui::SvgImage> image) {
    return appstate::IconRenderer(
        [image](ui::Context& cx) { ui::Svg(cx, image, {.width = ui::Fill(), .height = ui::Fill()}); });
  });
}

lumeno::Result<void> app::buildPNG(const lumeno::Bundle& pngBundle) { return appstate::LoadPngIcons(pngBundle, icons); }

void app::Start(const lumeno::Bundle& svgBundle, const lumeno::Bundle& pngBundle) {
  // Missing menu or icons end the program; the sidebar defaults are set before the store loads.
  if (auto loaded = loadMenu(svgBundle); !loaded) lumeno::log::Fatal(loaded.error().message);
  if (auto built = buildIcons(svgBundle); !built) lumeno::log::Fatal(built.error().message);
  if (auto built = buildPNG(pngBundle); !built) lumeno::log::Fatal(built.error().message);
  store.Layout.SidebarOpen = true;
  store.Layout.SidebarWidth = 220;
  // A save killed between writing its temporary file and the rename leaves that file behind.
  lumeno::RemoveStaleTemporaries(std::filesystem::path(store.ConfigPath()).parent_path().string());
  // A failed settings load is logged and explained to the user, but start-up continues.
  if (auto loaded = store.Load(); !loaded) {
    lumeno::log::Line("加载设置失败: " + loaded.error().message);
    explainLoadFailure(loaded.error());
  }
  store.LoadPreferences();
  // The colour scheme is applied only after the preferences are loaded, so the stored theme is the
  // one used.
  desktop.SetColorScheme(store.Settings.Theme);
}

void app::Ready() {
  WindowOptions options;
  options.title = "Lumeno 工具箱";
  options.width = 900;
  options.height = 600;
  options.hiddenTitleBar = true;
  options.stateKey = "main";
  options.view = [this](ui::Context& cx) { view(cx); };
  win = desktop.CreateWindow(options);
  // Without a main window the app cannot go on.
  if (!win) lumeno::log::Fatal("创建主窗口失败");

  // Focusing the main window clears the focused web window, so F12 then acts on the active tab.
  win->OnFocus([this] { focusedWebWin = {}; });
  win->OnShortcut([this](const ui::KeyChord& chord) { return onShortcut(chord); });
  desktop.SetPageWindowRouter(
      [this](const PageWindowRequest& request) { return RoutePageWindow(request); }, &downloads,
      [this](const WebWindow& opened, const std::string& project) { return relatedWindowOpened(opened, project); });
  desktop.OnFullscreen(win, [this](bool fullscreen) {
    windowFullscreen = fullscreen;
    win->RequestRedraw();
  });
  downloads.OnChanged([this] {
    if (win) win->RequestRedraw();
  });

  // A failed F12 registration is not fatal; it is logged and shown as a notice.
  if (auto registered = desktop.RegisterGlobalShortcut("F12", [this] { OnF12(); }); !registered) {
    lumeno::log::Printf("注册 DevTools 快捷键失败: {}", registered.error().message);
    ShowError("F12 快捷键不可用，无法用它打开开发者工具：" + registered.error().message);
  }
  // The previous run's browsing data is cleared by the web engine right before the first web
  // view: a start without web tabs starts none of it.

  modals = appstate::ModalWindows{win, {}};
  // The restored tabs are given their web views only now, because they need the main window.
  for (appstate::Tab& tab : store.Layout.Tabs) store.EnsureWeb(tab, win);
  win->RequestRedraw();
}

void app::OnF12() {
  // A live focused web window takes F12 even when its view has no page: the handler returns
  // without falling back to the active tab.
  if (focusedWebWin.window && !focusedWebWin.window->IsDestroyed()) {
    if (focusedWebWin.view && focusedWebWin.view->HasPage()) {
      focusedWebWin.view->ToggleInspector();
      lumeno::log::Printf("[F12] 独立网页窗口 DevTools, 打开={}", focusedWebWin.view->InspectorOpen());
    }
    return;
  }
  appstate::Tab* tab = store.Layout.ActiveTab();
  if (tab == nullptr) {
    lumeno::log::Line("[F12] 没有激活的标签，忽略");
    return;
  }
  if (auto* web = std::get_if<std::shared_ptr<appstate::WebState>>(&tab->State); web != nullptr && *web && (*web)->Wv) {
    if ((*web)->Wv->HasPage()) {
      (*web)->Wv->ToggleInspector();
      lumeno::log::Printf("[F12] Tab WebView DevTools, 打开={}", (*web)->Wv->InspectorOpen());
    }
    return;
  }
  lumeno::log::Line("[F12] 当前标签不是网页，忽略");
}

// The page handle holds pointers into this app's members, so it is valid only while the app lives.
appstate::App app::PageApp() { return appstate::App{win, &icons, &store, &menuGroups, this, &modals}; }

}  // namespace shell
