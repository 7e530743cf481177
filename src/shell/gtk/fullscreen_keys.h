// F11 toggles a window's fullscreen; Escape leaves it. Keys are taken before the page sees them,
// Escape only while fullscreen, so pages keep their own Escape otherwise.
#pragma once

#include <functional>

#include "platform/gtk/window.h"

namespace shell {

// `changed` (optional) hears every change of the window's fullscreen state, whoever made it (a
// page's own fullscreen request included).
void AddFullscreenKeys(gtkp::Window& window, std::function<void(bool fullscreen)> changed = nullptr);

}  // namespace shell
