// The application loop, quitting and relaunching, the colour scheme and window bookkeeping.
#include "platform/gtk/application.h"
#include "core/try.h"

#include <adwaita.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "core/log.h"
#include "platform/glib/ui_thread.h"
#include "platform/gtk/desktop_font.h"
#include "platform/gtk/global_shortcuts.h"
#include "platform/gtk/log_writer.h"
#include "platform/gtk/window.h"
#include "platform/gtk/window_state.h"

namespace gtkp {
namespace {

// The Application whose Run is in progress; Run sets and clears it, and the destructor clears it
// too in case this object is destroyed while still set.
Application* current = nullptr;

// The executable's path, read while it is certainly the running one: after a self-update the
// file has been replaced and /proc/self/exe names the deleted old inode.
std::string executablePath() {
  char buffer[PATH_MAX];
  // readlink does not append a terminating null, so one byte of the buffer is kept back; a failed
  // or empty read falls back to the link's own path.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "/proc/self/exe";
  std::string path(buffer, static_cast<std::size_t>(length));
  constexpr std::string_view kDeleted = " (deleted)";
  // A link such as "dir/app (deleted)" becomes "dir/app", the path the replacement file now has.
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path;
}

// Only "light" and "dark" force a scheme; "system", empty and any other value follow the desktop.
AdwColorScheme schemeFor(std::string_view name) {
  if (name == "light") return ADW_COLOR_SCHEME_FORCE_LIGHT;
  if (name == "dark") return ADW_COLOR_SCHEME_FORCE_DARK;
  return ADW_COLOR_SCHEME_DEFAULT;
}

}  // namespace

Application::Application() {
  // GLib logging is routed and the calling thread adopted as the UI thread before anything else
  // here can log or post work to it.
  RouteGLibLogs();
  uithread::Adopt();
  uithread::Resume();
  executable_ = executablePath();
  // The X11 window class and the Wayland app id name the desktop entry, so the desktop shows
  // our icon and groups our windows under it.
  g_set_prgname(LUMENO_APP_ID);
  g_set_application_name(LUMENO_APP_NAME);
  application_ = adw_application_new(LUMENO_APP_ID, G_APPLICATION_NON_UNIQUE);
  // The unary plus turns each captureless lambda into a plain function pointer; the swapped
  // connection passes `this` as its first argument.
  g_signal_connect_swapped(application_, "startup", G_CALLBACK(+[](Application* self) { self->onStartup(); }), this);
  g_signal_connect_swapped(application_, "activate", G_CALLBACK(+[](Application* self) { self->onActivate(); }), this);
  windowStates_ = std::make_unique<WindowStateFile>(WindowStateFile::DefaultPath());
}

Application::~Application() {
  // Each window's handlers are disconnected before the list is cleared, so no signal reaches a
  // Window that is being freed.
  for (auto& window : windows_)
    if (window->Native()) g_signal_handlers_disconnect_by_data(window->Native(), window.get());
  windows_.clear();
  shortcuts_.reset();
  // A handler id of zero means onStartup never ran and nothing was connected.
  if (darkHandler_) g_signal_handler_disconnect(adw_style_manager_get_default(), darkHandler_);
  if (fontHandler_) g_signal_handler_disconnect(gtk_settings_get_default(), fontHandler_);
  if (highContrastHandler_) g_signal_handler_disconnect(adw_style_manager_get_default(), highContrastHandler_);
  g_object_unref(application_);
  if (lockDescriptor_ >= 0) ::close(lockDescriptor_);
  if (current == this) current = nullptr;
}

Application* Application::Current() { return current; }

std::string_view Application::Name() const { return LUMENO_APP_NAME; }
std::string_view Application::Version() const { return LUMENO_VERSION; }

void Application::OnReady(std::function<void()> callback) { ready_ = std::move(callback); }

lumeno::Result<void> Application::Run() {
  // A second Application cannot run while another is current; the same object may run again.
  if (current && current != this) return lumeno::Fail("另一个应用对象正在运行");
  current = this;
  g_application_run(G_APPLICATION(application_), 0, nullptr);
  uithread::Stop();
  // Shortcuts are cleared once the loop has ended and the UI thread is stopped, so no handler
  // fires afterwards.
  if (shortcuts_) shortcuts_->Clear();
  current = nullptr;

  if (relaunch_) {
    // The bus name and lock file are given up first, so the new process can become First instead
    // of being Forwarded or Locked.
    releaseInstance();
    // The new process gets the path read at construction and no arguments.
    char* arguments[] = {executable_.data(), nullptr};
    g_autoptr(GError) error = nullptr;
    if (!g_spawn_async(nullptr, arguments, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error))
      return lumeno::Fail("重新启动失败: " + std::string(error->message));
  }
  return {};
}

void Application::onStartup() {
  // started_ gates window creation, IsDark, IsHighContrast and applying a scheme set before Run.
  started_ = true;
  gtk_window_set_default_icon_name(LUMENO_APP_ID);
  GSimpleAction* quit = g_simple_action_new("quit", nullptr);
  g_signal_connect_swapped(quit, "activate", G_CALLBACK(+[](Application* self) {
                             if (self->quitRequest_) {
                               self->quitRequest_();
                             } else {
                               self->Quit();
                             }
                           }),
                           this);
  g_action_map_add_action(G_ACTION_MAP(application_), G_ACTION(quit));
  // The action map keeps its own reference, so this one is dropped.
  g_object_unref(quit);
  shortcuts_ = std::make_unique<GlobalShortcuts>(gdk_display_get_default());
  // This applies a scheme stored by SetColorScheme before Run.
  applyColorScheme();
  fontHandler_ = FollowDesktopFont(
      +[](void* self) { static_cast<Application*>(self)->RedrawAll(); }, this);
  darkHandler_ = g_signal_connect_swapped(adw_style_manager_get_default(), "notify::dark",
                                          G_CALLBACK(+[](Application* self) { self->RedrawAll(); }), this);
  highContrastHandler_ = g_signal_connect_swapped(adw_style_manager_get_default(), "notify::high-contrast",
                                                  G_CALLBACK(+[](Application* self) { self->RedrawAll(); }), this);
}

void Application::onActivate() {
  if (!ready_) {
    // Another start of the program: its main window, the oldest one still open, comes forward.
    if (!windows_.empty()) windows_.front()->Raise();
    return;
  }
  // Run once: a second activation must not build a second main window.
  std::function<void()> ready = std::move(ready_);
  ready_ = nullptr;
  ready();
}

void Application::Quit() {
  // Posting defers the quit to a later loop iteration and lets any thread call this.
  uithread::Post([this] {
    // Copied: each destroy removes its window from the list.
    auto windows = windows_;
    for (auto& window : windows) {
      if (window->IsDestroyed()) continue;
      // State is saved while the window still exists; IsDestroyed skips windows that are already
      // closed.
      window->saveState();
      gtk_window_destroy(window->Native());
    }
    // Windows made by others (inspector windows) go as well.
    GList* rest = gtk_application_get_windows(GTK_APPLICATION(application_));
    std::vector<GtkWindow*> others;
    // GTK owns this list and destroying a window changes it, so the pointers are copied first.
    for (GList* item = rest; item; item = item->next) others.push_back(GTK_WINDOW(item->data));
    for (GtkWindow* other : others) gtk_window_destroy(other);
    g_application_quit(G_APPLICATION(application_));
  });
}

void Application::Relaunch() {
  // Run reads this flag after the loop ends.
  relaunch_ = true;
  Quit();
}

void Application::SetColorScheme(std::string_view scheme) {
  colorScheme_ = scheme;
  // Before startup the name is only stored; onStartup applies it.
  if (started_) applyColorScheme();
}

void Application::applyColorScheme() {
  adw_style_manager_set_color_scheme(adw_style_manager_get_default(), schemeFor(colorScheme_));
  RedrawAll();
}

bool Application::IsDark() const { return started_ && adw_style_manager_get_dark(adw_style_manager_get_default()); }

bool Application::IsHighContrast() const {
  return started_ && adw_style_manager_get_high_contrast(adw_style_manager_get_default());
}

lumeno::Result<std::shared_ptr<Window>> Application::CreateWindow(WindowOptions options) {
  if (!uithread::IsCurrent()) {
    lumeno::Result<std::shared_ptr<Window>> created = lumeno::Fail("窗口没有创建");
    // The lambda captures by reference, which holds because the caller waits; a failed post is
    // returned by LUMENO_TRY, otherwise whatever the UI thread produced.
    auto posted = uithread::InvokeAndWait([&] { created = CreateWindow(std::move(options)); });
    LUMENO_TRY(posted);
    return created;
  }
  if (!started_) return lumeno::Fail("应用尚未启动，不能创建窗口");
  if (options.parent && options.parent->IsDestroyed()) return lumeno::Fail("父窗口已经关闭，不能创建子窗口");
  // Saved states are read lazily, once, for the first window that has a state key; a failed load
  // is only logged and the window is still created.
  if (!options.stateKey.empty() && !windowStatesLoaded_) {
    windowStatesLoaded_ = true;
    if (auto loaded = windowStates_->Load(); !loaded) lumeno::log::Printf("窗口状态未恢复: {}", loaded.error().message);
  }
  auto window = std::make_shared<Window>(*this, std::move(options));
  // The window joins the list before build runs, so Windows and RedrawAll already see it during
  // construction.
  windows_.push_back(window);
  window->build();
  if (shortcuts_) shortcuts_->AttachTo(window->Native());
  return window;
}

std::vector<std::shared_ptr<Window>> Application::Windows() const { return windows_; }

void Application::RedrawAll() {
  for (auto& window : windows_) window->RequestRedraw();
}

lumeno::Result<void> Application::RegisterGlobalShortcut(std::string_view accelerator, std::function<void()> handler) {
  if (!shortcuts_) return lumeno::Fail("应用尚未启动，不能注册快捷键");
  return shortcuts_->Register(accelerator, std::move(handler));
}

void Application::SetWindowStatePath(std::string path) {
  // Resetting the flag makes the next keyed window load from the new path.
  windowStates_ = std::make_unique<WindowStateFile>(std::move(path));
  windowStatesLoaded_ = false;
}

WindowStateFile& Application::WindowStates() { return *windowStates_; }

void Application::forget(Window* window) {
  // Window calls this as a friend when it goes away, matching by raw pointer; an unknown pointer
  // removes nothing.
  std::erase_if(windows_, [&](const std::shared_ptr<Window>& held) { return held.get() == window; });
}

}  // namespace gtkp
