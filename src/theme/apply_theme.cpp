// ApplyTheme: the component library's palette for the frame, then the user's accent on top.
#include "platform/ui/components.h"
#include "platform/ui/context.h"
#include "theme/theme.h"

namespace theme {

void ApplyTheme(ui::Context& context, std::string_view accent) {
  ui::UseLibraryTheme(context);
  ui::Theme* current = context.CurrentTheme();
  if (current == nullptr) return;
  ApplyAccent(*current, accent);
}

}  // namespace theme
