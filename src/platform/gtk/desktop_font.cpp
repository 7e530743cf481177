// Following the desktop's interface font (gtk-font-name).
#include "platform/gtk/desktop_font.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <strings.h>

#include "platform/ui/text_layout.h"

namespace gtkp {
namespace {

constexpr std::string_view kDefaultFamilies = "Noto Sans CJK SC, Sans";

// Fontconfig would quietly substitute an uninstalled family, with other metrics than the
// default we lay out with, so only an installed one is taken.
bool installed(const std::string& family) {
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    found = strcasecmp(pango_font_family_get_name(families[i]), family.c_str()) == 0;
  }
  g_free(families);
  return found;
}

std::string familyOf(std::string_view fontName) {
  std::string name(fontName);
  PangoFontDescription* description = pango_font_description_from_string(name.c_str());
  const char* family = pango_font_description_get_family(description);
  std::string result = family != nullptr ? family : "";
  pango_font_description_free(description);
  return result;
}

void apply(GtkSettings* settings) {
  g_autofree char* fontName = nullptr;
  g_object_get(settings, "gtk-font-name", &fontName, nullptr);
  std::string family = familyOf(fontName != nullptr ? fontName : "");
  ui::SetFontFamily(FamiliesFor(fontName != nullptr ? fontName : "", !family.empty() && installed(family)));
}

}  // namespace

std::string FamiliesFor(std::string_view fontName, bool isInstalled) {
  std::string family = familyOf(fontName);
  if (family.empty() || !isInstalled) return std::string(kDefaultFamilies);
  // A family list that already leads with our Chinese font needs nothing added.
  if (std::string_view(family).starts_with("Noto Sans CJK SC")) return std::string(kDefaultFamilies);
  return family + ", " + std::string(kDefaultFamilies);
}

unsigned long FollowDesktopFont(void (*redraw)(void*), void* data) {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return 0;
  apply(settings);
  struct Redraw {
    void (*redraw)(void*);
    void* data;
  };
  return g_signal_connect_data(
      settings, "notify::gtk-font-name", G_CALLBACK(+[](GtkSettings* changed, GParamSpec*, Redraw* target) {
        apply(changed);
        target->redraw(target->data);
      }),
      new Redraw{redraw, data}, [](gpointer p, GClosure*) { delete static_cast<Redraw*>(p); }, GConnectFlags{});
}

}  // namespace gtkp
