// The main window's text in the desktop's interface font.
#pragma once

#include <string>
#include <string_view>

namespace gtkp {

// The toolkit's font family list for the desktop font `fontName` (a GTK font name such as
// "Cantarell 11"): that family first, the Chinese font after it for the glyphs it lacks. Sizes
// are not taken: the views keep their own. An empty or uninstalled family keeps the default.
std::string FamiliesFor(std::string_view fontName, bool installed);

// Applies gtk-font-name now and whenever the desktop changes it (then `redraw` runs). Returns
// the handler id on gtk_settings_get_default() for the caller to disconnect.
unsigned long FollowDesktopFont(void (*redraw)(void*), void* data);

}  // namespace gtkp
