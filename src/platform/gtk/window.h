// A top-level window of the GTK backend, implementing the core's ui::Window handle.
#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/window_options.h"
#include "platform/gtk/window_state.h"
#include "platform/ui/handles.h"

namespace gtkp {

class Application;
class Canvas;

// A native widget the backend can place in a window: a web view implementation exposes its
// GtkWidget through this so that windows and canvases can host it without knowing its type.
class HostableWidget {
 public:
  virtual ~HostableWidget() = default;
  virtual GtkWidget* Widget() = 0;
};

class Window final : public ui::Window, public std::enable_shared_from_this<Window> {
 public:
  // Use Application::CreateWindow.
  Window(Application& application, WindowOptions options);
  ~Window() override;

  // ui::Window. Safe from any thread: commands are posted to the UI thread, queries wait for it.
  ui::Bounds GetBounds() const override;
  void Focus() override;
  void Close() override;
  void Minimise() override;
  void Maximise() override;
  void Unmaximise() override;
  bool IsMaximised() const override;
  bool IsDestroyed() const override { return destroyed_.load(); }
  void RequestRedraw() override;
  void OnFocus(std::function<void()> listener) override;
  void OnClosed(std::function<void()> listener) override;
  void OnShortcut(std::function<bool(const ui::KeyChord&)> listener) override;

  // UI thread only below.

  // Shows the window (for windows created with visible = false).
  void Present();
  // Brings the window forward for a request from outside (another start of the program).
  void Raise();
  bool IsMinimised() const;
  // Moves the window's top-left corner to screen coordinates (X11; Wayland lets no client
  // place its windows, there it does nothing).
  void Move(int x, int y);
  // Makes a native widget the whole content (a web window's web view). Replaces a view.
  void SetContent(std::shared_ptr<HostableWidget> content);
  // Null once the window has been destroyed.
  GtkWindow* Native() const { return window_; }
  // The drawing surface of a window built from a view; null for a hosted-widget window.
  Canvas* GetCanvas() const { return canvas_.get(); }
  Application& GetApplication() const { return application_; }
  const WindowOptions& Options() const { return options_; }

 private:
  friend class Application;
  void build();
  void restoreState();
  void rememberNormalBounds();
  void saveState();
  void applyPosition(int x, int y);
  ui::Bounds boundsNow() const;

  static gboolean onCloseRequest(GtkWindow* window, gpointer self);
  static void onDestroy(GtkWidget* widget, gpointer self);
  static void onMap(GtkWidget* widget, gpointer self);
  static gboolean onFirstTick(GtkWidget* widget, GdkFrameClock* clock, gpointer self);
  static void onNotifyIsActive(GObject* object, GParamSpec* spec, gpointer self);
  static void onNotifyMaximized(GObject* object, GParamSpec* spec, gpointer self);

  Application& application_;
  WindowOptions options_;
  GtkWindow* window_ = nullptr;  // null once destroyed
  std::unique_ptr<Canvas> canvas_;
  std::shared_ptr<HostableWidget> content_;
  std::atomic<bool> destroyed_{false};
  std::optional<Position> pendingPosition_;
  int wantedWidth_ = 0, wantedHeight_ = 0;  // content size asked for (options or restored)
  int sizeCheckFrames_ = 0;                 // frames to wait for the restored size
  std::optional<WindowState> normalBounds_;
  bool wasActive_ = false;
  // Modal windows open over this one; the user's close requests wait until they are gone.
  int modalChildren_ = 0;
  bool closingByProgram_ = false;
  std::vector<std::function<void()>> focusListeners_;
  std::vector<std::function<void()>> closedListeners_;
  std::vector<std::function<bool(const ui::KeyChord&)>> shortcutListeners_;
};

// The backend window behind a core handle, or null for a handle of another kind (a fake).
Window* AsGtkWindow(ui::Window* window);

}  // namespace gtkp
