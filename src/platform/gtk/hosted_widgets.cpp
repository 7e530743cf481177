// Each hosted widget sits in a small clipping GtkFixed placed through the overlay's
// get-child-position at the visible part of its rectangle: never a full-size layer that would
// take the canvas's clicks. Layout is touched only when a rectangle moved, so hover frames do
// not relayout every widget.
#include "platform/gtk/hosted_widgets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <adwaita.h>

#include "core/log.h"
#include "platform/gtk/signal.h"
#include "platform/gtk/window.h"

namespace gtkp {

namespace {

// The look of hosted text inputs, in Adwaita's named colours so they follow light and dark. With
// high contrast the border is as strong as the drawn inputs' borders, and follows the setting.
void loadInputStyle(GtkCssProvider* provider) {
  bool highContrast = adw_style_manager_get_high_contrast(adw_style_manager_get_default());
  std::string css = std::string(
                        "text.lumeno-input { background-color: @view_bg_color; color: @view_fg_color;"
                        " border: 1px solid alpha(@view_fg_color, ") +
                    (highContrast ? "0.7" : "0.18") +
                    "); border-radius: 6px; padding: 0 8px; }"
                    "text.lumeno-input:focus-within { border-color: @accent_color; }";
  gtk_css_provider_load_from_data(provider, css.c_str(), -1);
}

void installInputStyle() {
  static GtkCssProvider* provider = nullptr;  // for the program's lifetime, like the display
  if (provider != nullptr) return;
  provider = gtk_css_provider_new();
  loadInputStyle(provider);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_signal_connect_swapped(adw_style_manager_get_default(), "notify::high-contrast", G_CALLBACK(loadInputStyle),
                           provider);
}

}  // namespace

struct HostedWidgets::Hosted {
  HostedWidgets* owner = nullptr;
  ui::Id id = 0;
  ui::HostedKind kind = ui::HostedKind::TextInput;
  GtkWidget* clipper = nullptr;  // overlay child placed at the visible part, clipping
  GtkWidget* widget = nullptr;   // the native widget inside it, at the full rectangle
  // A web view's widget, held by us too: its view may be destroyed (a tab closed) before the
  // frame that releases it here.
  Ref<GtkWidget> webWidget;
  // Controllers added to the widget; they report here, so they are cut on release.
  GtkEventController* focus = nullptr;
  GtkEventController* keys = nullptr;
  std::shared_ptr<ui::WebView> webView;
  ui::Rect rect, clip;
  bool shown = false;
  bool placed = false;
  bool settingText = false;  // our own set_text must not come back as the user's edit
  float fontSize = 0;
  std::string placeholder, label;

  // Cuts every handler that points at this record (the widget may outlive it).
  void Disconnect() {
    g_signal_handlers_disconnect_by_data(widget, this);
    if (focus) g_signal_handlers_disconnect_by_data(focus, this);
    if (keys) g_signal_handlers_disconnect_by_data(keys, this);
  }

  void onTextChanged(GtkEditable* editable) {
    if (settingText) return;
    owner->sink_(ui::TextEdited{id, gtk_editable_get_text(editable)});
  }
  void onTextActivate(GtkText*) { owner->sink_(ui::TextSubmitted{id}); }
  void onFocusEnter(GtkEventControllerFocus*) { owner->sink_(ui::TextFocusChanged{id, true}); }
  void onFocusLeave(GtkEventControllerFocus*) { owner->sink_(ui::TextFocusChanged{id, false}); }
  // Keys a single-line input has no use for go to the toolkit, from this input: Tab moves on in
  // its focus order, Escape closes lists and windows, Up and Down open and walk suggestion lists,
  // Backspace in an empty input removes the token before it.
  gboolean onKeyPressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state) {
    ui::KeyCode key = KeyCodeOf(keyval);
    bool passed = key == ui::KeyCode::Tab || key == ui::KeyCode::Escape || key == ui::KeyCode::Up ||
                  key == ui::KeyCode::Down ||
                  (key == ui::KeyCode::Backspace && gtk_editable_get_text(GTK_EDITABLE(widget))[0] == '\0');
    if (!passed || (state & (GDK_CONTROL_MASK | GDK_ALT_MASK))) return false;
    bool shift = (state & GDK_SHIFT_MASK) || keyval == GDK_KEY_ISO_Left_Tab;
    owner->sink_(ui::KeyPressed{key, shift, id});
    return true;
  }
};

HostedWidgets::HostedWidgets(GtkOverlay* overlay, InputSink sink) : overlay_(overlay), sink_(std::move(sink)) {
  installInputStyle();
  Connect<&HostedWidgets::onGetChildPosition>(overlay_, "get-child-position", this);
}

HostedWidgets::~HostedWidgets() {
  for (auto& [id, hosted] : hosted_) hosted->Disconnect();
  g_signal_handlers_disconnect_by_data(overlay_, this);
}

GtkWidget* HostedWidgets::WidgetFor(ui::Id id) const {
  auto found = hosted_.find(id);
  return found == hosted_.end() ? nullptr : found->second->widget;
}

ui::Id HostedWidgets::IdOf(GtkWidget* widget) const {
  for (; widget != nullptr; widget = gtk_widget_get_parent(widget)) {
    for (const auto& [id, hosted] : hosted_) {
      if (hosted->clipper == widget) return id;
    }
  }
  return 0;
}

bool HostedWidgets::IsWebView(ui::Id id) const {
  auto found = hosted_.find(id);
  return found != hosted_.end() && found->second->kind == ui::HostedKind::WebView;
}

HostedWidgets::Hosted* HostedWidgets::create(const ui::HostedWidget& wanted) {
  auto hosted = std::make_unique<Hosted>();
  hosted->owner = this;
  hosted->id = wanted.id;
  hosted->kind = wanted.kind;
  if (wanted.kind == ui::HostedKind::TextInput) {
    // A bare GtkText is a part of an entry to assistive technology and not exposed on its own.
    hosted->widget = GTK_WIDGET(g_object_new(GTK_TYPE_TEXT, "accessible-role", GTK_ACCESSIBLE_ROLE_TEXT_BOX, nullptr));
    gtk_widget_add_css_class(hosted->widget, "lumeno-input");
    Connect<&Hosted::onTextChanged>(hosted->widget, "changed", hosted.get());
    Connect<&Hosted::onTextActivate>(hosted->widget, "activate", hosted.get());
    hosted->keys = gtk_event_controller_key_new();
    // Before the input's own bindings: it would take Backspace and Up/Down itself.
    gtk_event_controller_set_propagation_phase(hosted->keys, GTK_PHASE_CAPTURE);
    Connect<&Hosted::onKeyPressed>(hosted->keys, "key-pressed", hosted.get());
    gtk_widget_add_controller(hosted->widget, hosted->keys);
  } else {
    auto* hostable = dynamic_cast<HostableWidget*>(wanted.webView.get());
    if (!hostable || !hostable->Widget()) {
      lumeno::log::Line("网页视图无法嵌入窗口：它没有提供 GTK 控件");
      return nullptr;
    }
    hosted->webView = wanted.webView;
    hosted->webWidget = Ref<GtkWidget>::Retain(hostable->Widget());
    hosted->widget = hosted->webWidget.get();
    // A web view moved here from another window leaves that one first.
    if (GtkWidget* parent = gtk_widget_get_parent(hosted->widget)) {
      auto keep = Ref<GtkWidget>::Retain(hosted->widget);
      if (GTK_IS_FIXED(parent))
        gtk_fixed_remove(GTK_FIXED(parent), hosted->widget);
      else
        gtk_widget_unparent(hosted->widget);
    }
  }
  // The toolkit's focus follows the keyboard into the widget and out of it.
  hosted->focus = gtk_event_controller_focus_new();
  Connect<&Hosted::onFocusEnter>(hosted->focus, "enter", hosted.get());
  Connect<&Hosted::onFocusLeave>(hosted->focus, "leave", hosted.get());
  gtk_widget_add_controller(hosted->widget, hosted->focus);
  hosted->clipper = gtk_fixed_new();
  gtk_widget_set_overflow(hosted->clipper, GTK_OVERFLOW_HIDDEN);
  gtk_widget_set_visible(hosted->clipper, false);  // shown once placed
  gtk_fixed_put(GTK_FIXED(hosted->clipper), hosted->widget, 0, 0);
  gtk_overlay_add_overlay(overlay_, hosted->clipper);
  Hosted* raw = hosted.get();
  hosted_[wanted.id] = std::move(hosted);
  return raw;
}

void HostedWidgets::release(ui::Id id) {
  auto found = hosted_.find(id);
  if (found == hosted_.end()) return;
  Hosted& hosted = *found->second;
  hosted.Disconnect();
  // A web view's widget belongs to the web view: take our controller off it and take it out, do
  // not destroy it. A destroyed view, or another window hosting it now, has taken it out already.
  if (hosted.webView) {
    gtk_widget_remove_controller(hosted.widget, hosted.focus);
    if (gtk_widget_get_parent(hosted.widget) == hosted.clipper) {
      gtk_fixed_remove(GTK_FIXED(hosted.clipper), hosted.widget);
    }
  }
  gtk_overlay_remove_overlay(overlay_, hosted.clipper);
  hosted_.erase(found);
}

void HostedWidgets::Update(const ui::FrameOutput& output) {
  for (const ui::HostedRelease& release : output.released) this->release(release.id);

  std::map<ui::Id, bool> listed;
  bool moved = false;
  for (const ui::HostedWidget& wanted : output.hosted) {
    auto found = hosted_.find(wanted.id);
    // Another web view under the same id (the element keyed anew, a tab closed and opened
    // again): host the new one in place of the old.
    if (found != hosted_.end() && found->second->kind == ui::HostedKind::WebView &&
        found->second->webView != wanted.webView) {
      release(wanted.id);
      found = hosted_.end();
    }
    Hosted* hosted = found != hosted_.end() ? found->second.get() : create(wanted);
    if (!hosted) continue;
    listed[wanted.id] = true;
    bool show = wanted.visible && !wanted.clip.Empty();
    if (show != hosted->shown) {
      hosted->shown = show;
      gtk_widget_set_visible(hosted->clipper, show);
    }
    if (!hosted->placed || !(wanted.rect == hosted->rect) || !(wanted.clip == hosted->clip)) {
      hosted->placed = true;
      hosted->rect = wanted.rect;
      hosted->clip = wanted.clip;
      moved = true;
      gtk_widget_set_size_request(hosted->widget, int(std::lround(wanted.rect.width)),
                                  int(std::lround(wanted.rect.height)));
      gtk_fixed_move(GTK_FIXED(hosted->clipper), hosted->widget, wanted.rect.x - wanted.clip.x,
                     wanted.rect.y - wanted.clip.y);
    }
    if (hosted->kind == ui::HostedKind::TextInput) updateText(*hosted, wanted);
    if (wanted.focus) gtk_widget_grab_focus(hosted->widget);
  }
  // Built in an earlier frame but not in this one: hidden until it comes back or expires.
  for (auto& [id, hosted] : hosted_) {
    if (listed.contains(id) || !hosted->shown) continue;
    hosted->shown = false;
    gtk_widget_set_visible(hosted->clipper, false);
  }
  if (moved) gtk_widget_queue_allocate(GTK_WIDGET(overlay_));
}

void HostedWidgets::updateText(Hosted& hosted, const ui::HostedWidget& wanted) {
  GtkText* text = GTK_TEXT(hosted.widget);
  if (wanted.setText) {
    hosted.settingText = true;
    gtk_editable_set_text(GTK_EDITABLE(text), wanted.text.c_str());
    hosted.settingText = false;
  }
  if (wanted.placeholder != hosted.placeholder) {
    hosted.placeholder = wanted.placeholder;
    gtk_text_set_placeholder_text(text, wanted.placeholder.c_str());
  }
  if (wanted.label != hosted.label) {
    hosted.label = wanted.label;
    gtk_accessible_update_property(GTK_ACCESSIBLE(text), GTK_ACCESSIBLE_PROPERTY_LABEL, wanted.label.c_str(), -1);
  }
  if (wanted.fontSize != hosted.fontSize) {
    hosted.fontSize = wanted.fontSize;
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_size_new_absolute(int(wanted.fontSize * PANGO_SCALE)));
    gtk_text_set_attributes(text, attributes);
    pango_attr_list_unref(attributes);
  }
}

gboolean HostedWidgets::onGetChildPosition(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation) {
  for (auto& [id, hosted] : hosted_) {
    if (hosted->clipper != child) continue;
    allocation->x = int(std::lround(hosted->clip.x));
    allocation->y = int(std::lround(hosted->clip.y));
    allocation->width = std::max(1, int(std::lround(hosted->clip.width)));
    allocation->height = std::max(1, int(std::lround(hosted->clip.height)));
    return true;
  }
  return false;
}

}  // namespace gtkp
