// The application object of the GTK backend: the main loop with its ready callback, quit and
// relaunch, the colour-scheme source, window creation and the system-wide shortcut.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "platform/gtk/window_options.h"

typedef struct _AdwApplication AdwApplication;

namespace gtkp {

class Window;
class GlobalShortcuts;
class WindowStateFile;

class Application {
 public:
  // Creates the (non-unique: several instances may run at once) application and makes the
  // calling thread the UI thread. One Application runs at a time.
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The running application, or null.
  static Application* Current();

  // From the build: LUMENO_APP_NAME and LUMENO_VERSION.
  std::string_view Name() const;
  std::string_view Version() const;

  // Run once on the UI thread when the application has started (before any window exists).
  void OnReady(std::function<void()> callback);
  // Runs the main loop on the calling thread until Quit or until the last window has closed.
  // After a Relaunch request the program is started again once the loop has ended.
  lumeno::Result<void> Run();
  // Closes every window (their closed listeners run) and ends the loop. Any thread; the quit
  // happens in a later loop iteration, after the current frame.
  void Quit();
  // Quit, then start this program's executable again, without arguments.
  void Relaunch();

  // "system", "light" or "dark"; empty and unknown values mean "system". Applies at once to
  // every window, and the next frames see the new dark flag. May be called before Run.
  void SetColorScheme(std::string_view scheme);
  // Whether windows are dark now: the flag each frame's default theme is built from.
  bool IsDark() const;

  // Creates a window from options. From a worker thread the creation runs on the UI thread and
  // the caller waits for it.
  lumeno::Result<std::shared_ptr<Window>> CreateWindow(WindowOptions options);
  // Every window created here that is still open.
  std::vector<std::shared_ptr<Window>> Windows() const;
  // Asks every open window for a new frame.
  void RedrawAll();

  // A system-wide shortcut such as "F12" (GTK accelerator syntax); the handler runs on the UI
  // thread. On X11 the key is grabbed on the root window, so it fires whichever program has the
  // focus; fails when another program holds the key. Wayland has no global grab: the shortcut
  // then works while a window of this application has the focus. Valid after the ready callback
  // has begun.
  lumeno::Result<void> RegisterGlobalShortcut(std::string_view accelerator,
                                              std::function<void()> handler);

  // Where window states are kept (tests point it elsewhere); default WindowStateFile's.
  void SetWindowStatePath(std::string path);
  WindowStateFile& WindowStates();

  AdwApplication* Native() const { return application_; }

 private:
  friend class Window;
  void forget(Window* window);
  void onStartup();
  void onActivate();
  void applyColorScheme();

  AdwApplication* application_ = nullptr;
  std::function<void()> ready_;
  std::string colorScheme_;
  bool started_ = false;
  bool relaunch_ = false;
  std::string executable_;
  std::vector<std::shared_ptr<Window>> windows_;
  std::unique_ptr<GlobalShortcuts> shortcuts_;
  std::unique_ptr<WindowStateFile> windowStates_;
  bool windowStatesLoaded_ = false;
  unsigned long darkHandler_ = 0;
};

}  // namespace gtkp
