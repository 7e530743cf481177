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

enum class Instance {
  First,      // this process runs the application
  Forwarded,  // another process on the session bus does and was asked to come forward
  Locked,     // another process holds the lock file: this one must not write the configuration
};
class WindowStateFile;

class Application {
 public:
  // Creates the application (non-unique until Register: several may run at once, as tests
  // need) and makes the calling thread the UI thread. One Application runs at a time.
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The running application, or null.
  static Application* Current();

  // From the build: LUMENO_APP_NAME and LUMENO_VERSION.
  std::string_view Name() const;
  std::string_view Version() const;

  // Registers the application before Run, which starts GTK. The first process on the session
  // bus owns the application id; a later one asks it to bring its main window to the front and
  // gets Forwarded. Then the lock file `lockPath` (created when missing) is taken without
  // waiting: held by another process (no session bus, or another session) the answer is
  // Locked. Both are given up before a relaunch starts the next process.
  lumeno::Result<Instance> Register(const std::string& lockPath);
  // A message dialog before the loop runs, with no window behind it: waits for the answer and
  // returns the chosen button's index; Escape or closing the dialog answers `cancelButton`.
  int AskBeforeRun(const std::string& title, const std::string& text, const std::vector<std::string>& buttons,
                   int defaultButton, int cancelButton);

  // What the application's "quit" action does (the desktop's quit command, or another process
  // over the session bus); without a callback it quits.
  void OnQuitRequest(std::function<void()> callback) { quitRequest_ = std::move(callback); }

  // Run once on the UI thread when the application has started (before any window exists).
  // Every later activation (another start of the program) brings the main window to the front.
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
  // Whether the desktop asks for high contrast now; a change redraws every window.
  bool IsHighContrast() const;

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
  lumeno::Result<void> RegisterGlobalShortcut(std::string_view accelerator, std::function<void()> handler);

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
  void releaseInstance();

  AdwApplication* application_ = nullptr;
  std::function<void()> ready_;
  std::function<void()> quitRequest_;
  std::string colorScheme_;
  bool started_ = false;
  bool relaunch_ = false;
  bool unique_ = false;
  int lockDescriptor_ = -1;
  std::string executable_;
  std::vector<std::shared_ptr<Window>> windows_;
  std::unique_ptr<GlobalShortcuts> shortcuts_;
  std::unique_ptr<WindowStateFile> windowStates_;
  bool windowStatesLoaded_ = false;
  unsigned long darkHandler_ = 0;
  unsigned long fontHandler_ = 0;
  unsigned long highContrastHandler_ = 0;
};

}  // namespace gtkp
