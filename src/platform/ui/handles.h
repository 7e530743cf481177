// Platform handles the display-free core passes around: windows and web views. The GTK backend
// implements them; tests implement fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/ui/certificate.h"
#include "platform/ui/color.h"

namespace ui {

struct Bounds {
  int x = 0, y = 0, width = 0, height = 0;
};

// A key pressed in a window, seen before the focused widget (a page, a text input) gets it.
// `key` is the key's name in lower case: "w", "tab", "page_down", "f5", "1", "plus", "minus",
// "0", "left", "escape"…; the mouse's side buttons arrive as "back" and "forward".
struct KeyChord {
  std::string key;
  bool control = false;
  bool shift = false;
  bool alt = false;

  bool operator==(const KeyChord&) const = default;
};

class Window {
 public:
  virtual ~Window() = default;

  virtual Bounds GetBounds() const = 0;
  virtual void Focus() = 0;  // bring to the front and give it the focus
  virtual void Close() = 0;
  virtual void Minimise() = 0;
  virtual void Maximise() = 0;
  virtual void Unmaximise() = 0;
  virtual bool IsMaximised() const = 0;
  virtual bool IsDestroyed() const = 0;
  virtual void RequestRedraw() = 0;

  // Listeners run on the UI thread. Returning from Close() does not mean the window is gone;
  // the closed listeners run when it is.
  virtual void OnFocus(std::function<void()> listener) = 0;
  virtual void OnClosed(std::function<void()> listener) = 0;
  // Key presses (and the mouse's side buttons) before the focused widget sees them; a listener
  // returning true takes the key, so the page or input never gets it.
  virtual void OnShortcut(std::function<bool(const KeyChord&)> listener) = 0;
};

struct WebViewOptions {
  std::string url;
  std::vector<std::string> trustedOrigins;  // "scheme://host[:port]", lower case
  bool developerTools = true;
  // The name the user knows the site by (its project's), for permission questions and
  // notifications; empty: the origin stands in.
  std::string siteName;
  // The key of the project the page belongs to (its zoom is remembered under it); the windows
  // the page opens belong to it too.
  std::string project;
  // Shows the page where it lives (activates its tab); the platform raises the window itself.
  std::function<void()> bringToFront;
};

// Why a page's main-frame load failed, in the kinds a user can act on.
enum class LoadFailureKind : std::uint8_t {
  HostNotFound,
  ConnectionRefused,
  ConnectionReset,
  TimedOut,
  Tls,
  TooManyRedirects,
  UnsupportedScheme,
  BlockedPort,  // the engine never connects to this port (mail, file transfer and the like)
  Blocked,      // the engine refused the address for another reason of its own
  Crashed,      // the page's process ended under it
  OutOfMemory,  // the page's process was stopped for taking too much memory
  Other,
};

struct LoadFailure {
  LoadFailureKind kind = LoadFailureKind::Other;
  std::string url;      // what was being loaded
  std::string host;     // its host, empty when it has none
  std::string message;  // the engine's own message
  // The server certificate the engine refused (a Tls failure), which the user may trust.
  std::optional<CertificateProblem> certificate;

  bool operator==(const LoadFailure&) const = default;
};

// How a page's main-frame load stands; views read it every frame.
struct PageLoad {
  bool loading = false;
  double progress = 0;                 // 0..1, the engine's estimate while loading
  bool painted = false;                // the current page has drawn its first frame
  std::optional<LoadFailure> failure;  // the last load failed; cleared when one succeeds
};

// Find in page: what the last search found. `current` counts from 1; 0 when nothing matched.
struct FindState {
  std::string text;
  int current = 0;
  int count = 0;
  bool searched = false;  // an answer for `text` has arrived
};

enum class FindStep : std::uint8_t { First, Next, Previous };

class WebView {
 public:
  virtual ~WebView() = default;

  virtual bool HasPage() const = 0;
  virtual void ToggleInspector() = 0;
  virtual bool InspectorOpen() const = 0;
  // The address of the document shown now; empty before the first one.
  virtual std::string CurrentURL() const = 0;
  // Whether destroying the view now loses nothing under way: no call from the page waiting for
  // an answer, no download running, no sound playing, no form edited and not yet sent.
  virtual bool MaySleep() const = 0;
  // Destroys the native view on the UI thread; from another thread it waits until that is done.
  virtual void Destroy() = 0;

  // Page controls, UI thread only. A view without a page ignores them.
  virtual PageLoad Load() const = 0;
  virtual void Reload(bool bypassCache) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void StopLoading() = 0;
  virtual double Zoom() const = 0;
  virtual void SetZoom(double level) = 0;
  virtual void Print() = 0;
  virtual void Find(const std::string& text, FindStep step) = 0;
  virtual void EndFind() = 0;
  virtual FindState Found() const = 0;
  // The colour the page area shows before the page paints (the theme's background).
  virtual void SetBackground(Color color) = 0;
  // Asks for another frame of the hosting window whenever the load, find or zoom state changes.
  virtual void OnChanged(std::function<void()> listener) = 0;
  // "在浏览器中打开…" from the page's menu: hands a link or the page's address to the system.
  virtual void OnOpenInBrowser(std::function<void(const std::string& url)> listener) = 0;
  // Trusts the certificate of the failed load shown (its `certificate`) for its host alone,
  // remembers that, and loads the page again. Nothing without such a failure.
  virtual void TrustCertificate() = 0;
};

// Creates web views inside a window (the platform's web engine).
class WebEngine {
 public:
  virtual ~WebEngine() = default;
  virtual lumeno::Result<std::shared_ptr<WebView>> CreateWebView(Window& window, const WebViewOptions& options) = 0;
};

}  // namespace ui
