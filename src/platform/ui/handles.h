// Platform handles the display-free core passes around: windows and web views. The GTK backend
// implements them; tests implement fakes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"

namespace ui {

struct Bounds {
  int x = 0, y = 0, width = 0, height = 0;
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
};

struct WebViewOptions {
  std::string url;
  std::vector<std::string> trustedOrigins;  // "scheme://host[:port]", lower case
  bool developerTools = true;
  // The name the user knows the site by (its project's), for permission questions and
  // notifications; empty: the origin stands in.
  std::string siteName;
  // Shows the page where it lives (activates its tab); the platform raises the window itself.
  std::function<void()> bringToFront;
};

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
};

// Creates web views inside a window (the platform's web engine).
class WebEngine {
 public:
  virtual ~WebEngine() = default;
  virtual lumeno::Result<std::shared_ptr<WebView>> CreateWebView(Window& window,
                                                                 const WebViewOptions& options) = 0;
};

}  // namespace ui
