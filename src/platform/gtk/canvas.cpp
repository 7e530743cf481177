// The drawing widget of a window: frames are built on demand in the frame clock's update phase
// (never while painting), painted from the draw list with GtkSnapshot, and native widgets are
// placed over it through the overlay's get-child-position with the last layout's rectangles.
#include "platform/gtk/canvas.h"

#include <adwaita.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>

#include "core/log.h"
#include "platform/gtk/application.h"
#include "platform/gtk/window.h"
#include "platform/ui/text_layout.h"

namespace gtkp {

// --- The widget type -----------------------------------------------------------------------

struct LumenoCanvasArea {
  GtkWidget parent;
  Canvas* canvas;
  int lastWidth;
  int lastHeight;
};
struct LumenoCanvasAreaClass {
  GtkWidgetClass parent;
};

G_DEFINE_TYPE(LumenoCanvasArea, lumeno_canvas_area, GTK_TYPE_WIDGET)

static void lumeno_canvas_area_snapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
  auto* area = reinterpret_cast<LumenoCanvasArea*>(widget);
  if (area->canvas) area->canvas->Paint(snapshot);
}

static void lumeno_canvas_area_size_allocate(GtkWidget* widget, int width, int height, int) {
  auto* area = reinterpret_cast<LumenoCanvasArea*>(widget);
  if (width == area->lastWidth && height == area->lastHeight) return;
  area->lastWidth = width;
  area->lastHeight = height;
  if (area->canvas) area->canvas->RequestFrame();
}

static void lumeno_canvas_area_class_init(LumenoCanvasAreaClass* klass) {
  auto* widgetClass = GTK_WIDGET_CLASS(klass);
  widgetClass->snapshot = lumeno_canvas_area_snapshot;
  widgetClass->size_allocate = lumeno_canvas_area_size_allocate;
}

static void lumeno_canvas_area_init(LumenoCanvasArea* area) {
  area->canvas = nullptr;
  area->lastWidth = -1;
  area->lastHeight = -1;
}

namespace {

// One scroll wheel notch in logical pixels.
constexpr float kWheelStep = 48;

GdkRGBA rgba(ui::Color color) {
  return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

graphene_rect_t graphene(const ui::Rect& rect) {
  return GRAPHENE_RECT_INIT(rect.x, rect.y, rect.width, rect.height);
}

GskRoundedRect rounded(const ui::Rect& rect, const ui::Corners& radius) {
  GskRoundedRect shape;
  graphene_rect_t bounds = graphene(rect);
  graphene_size_t topLeft = GRAPHENE_SIZE_INIT(radius.topLeft, radius.topLeft);
  graphene_size_t topRight = GRAPHENE_SIZE_INIT(radius.topRight, radius.topRight);
  graphene_size_t bottomRight = GRAPHENE_SIZE_INIT(radius.bottomRight, radius.bottomRight);
  graphene_size_t bottomLeft = GRAPHENE_SIZE_INIT(radius.bottomLeft, radius.bottomLeft);
  gsk_rounded_rect_init(&shape, &bounds, &topLeft, &topRight, &bottomRight, &bottomLeft);
  // Radii larger than the box are scaled down as CSS does.
  gsk_rounded_rect_normalize(&shape);
  return shape;
}

// The gradient line of a CSS linear-gradient(angle) over `box`.
void gradientLine(const ui::Rect& box, float angle, graphene_point_t* start, graphene_point_t* end) {
  double radians = angle * G_PI / 180.0;
  double dx = std::sin(radians), dy = -std::cos(radians);
  double half = (std::abs(box.width * dx) + std::abs(box.height * dy)) / 2;
  ui::Point centre = box.Centre();
  *start = GRAPHENE_POINT_INIT(float(centre.x - dx * half), float(centre.y - dy * half));
  *end = GRAPHENE_POINT_INIT(float(centre.x + dx * half), float(centre.y + dy * half));
}

ui::KeyCode keyCodeOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Escape: return ui::KeyCode::Escape;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return ui::KeyCode::Enter;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: return ui::KeyCode::Tab;
    case GDK_KEY_Up: return ui::KeyCode::Up;
    case GDK_KEY_Down: return ui::KeyCode::Down;
    case GDK_KEY_Left: return ui::KeyCode::Left;
    case GDK_KEY_Right: return ui::KeyCode::Right;
    default: return ui::KeyCode::Other;
  }
}

ui::MouseButton buttonOf(guint button) {
  switch (button) {
    case GDK_BUTTON_MIDDLE: return ui::MouseButton::Middle;
    case GDK_BUTTON_SECONDARY: return ui::MouseButton::Secondary;
    default: return ui::MouseButton::Primary;
  }
}

const char* cursorName(ui::Cursor cursor) {
  switch (cursor) {
    case ui::Cursor::Pointer: return "pointer";
    case ui::Cursor::Text: return "text";
    case ui::Cursor::ResizeHorizontal: return "col-resize";
    case ui::Cursor::ResizeVertical: return "row-resize";
    default: return "default";
  }
}

// The look of hosted text inputs, in Adwaita's named colours so they follow light and dark.
void installInputStyle() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  GtkCssProvider* provider = gtk_css_provider_new();
  const char* css =
      "text.lumeno-input { background-color: @view_bg_color; color: @view_fg_color;"
      " border: 1px solid alpha(@view_fg_color, 0.18); border-radius: 6px; padding: 0 8px; }"
      "text.lumeno-input:focus-within { border-color: @accent_color; }";
  gtk_css_provider_load_from_data(provider, css, -1);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(),
                                             GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

PangoContext* textContext() {
  // Measured by the toolkit on the default cairo font map without glyph rounding: render with
  // the same, or a run that just fits could be cut with "…".
  static PangoContext* context = [] {
    PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_context_set_round_glyph_positions(made, false);
    return made;
  }();
  return context;
}

}  // namespace

// --- Hosted widgets and dialogs ----------------------------------------------------------------

struct Canvas::Hosted {
  Canvas* canvas = nullptr;
  ui::Id id = 0;
  ui::HostedKind kind = ui::HostedKind::TextInput;
  GtkWidget* clipper = nullptr;  // overlay child placed at the visible part, clipping
  GtkWidget* widget = nullptr;   // the native widget inside it, at the full rectangle
  GtkEventController* focus = nullptr;
  std::shared_ptr<ui::WebView> webView;
  ui::Rect rect, clip;
  bool shown = false;
  bool settingText = false;  // our own set_text must not come back as the user's edit
  float fontSize = 0;
  std::string placeholder, label;
  bool placed = false;
};

struct Canvas::Dialog {
  GtkWidget* dialog = nullptr;  // weak: null once it has closed itself
  bool answered = false;
};

Canvas::Canvas(Window& window, ui::Surface::View view) : window_(window), surface_(std::move(view)) {
  installInputStyle();
  area_ = GTK_WIDGET(g_object_new(lumeno_canvas_area_get_type(), nullptr));
  reinterpret_cast<LumenoCanvasArea*>(area_)->canvas = this;
  gtk_widget_set_focusable(area_, true);
  gtk_widget_set_hexpand(area_, true);
  gtk_widget_set_vexpand(area_, true);
  gtk_widget_set_has_tooltip(area_, true);
  layout_ = pango_layout_new(textContext());

  overlay_ = gtk_overlay_new();
  g_object_ref_sink(overlay_);
  gtk_overlay_set_child(GTK_OVERLAY(overlay_), area_);
  g_signal_connect(overlay_, "get-child-position", G_CALLBACK(onGetChildPosition), this);

  GtkEventController* motion = gtk_event_controller_motion_new();
  g_signal_connect(motion, "motion", G_CALLBACK(onMotion), this);
  g_signal_connect(motion, "enter", G_CALLBACK(onEnter), this);
  g_signal_connect(motion, "leave", G_CALLBACK(onLeave), this);
  gtk_widget_add_controller(area_, motion);

  GtkGesture* click = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), 0);
  g_signal_connect(click, "pressed", G_CALLBACK(onPressed), this);
  g_signal_connect(click, "released", G_CALLBACK(onReleased), this);
  g_signal_connect(click, "cancel", G_CALLBACK(onCancel), this);
  gtk_widget_add_controller(area_, GTK_EVENT_CONTROLLER(click));

  GtkEventController* scroll = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES);
  g_signal_connect(scroll, "scroll", G_CALLBACK(onScroll), this);
  gtk_widget_add_controller(area_, scroll);

  GtkEventController* keys = gtk_event_controller_key_new();
  g_signal_connect(keys, "key-pressed", G_CALLBACK(onKeyPressed), this);
  gtk_widget_add_controller(area_, keys);

  g_signal_connect(area_, "query-tooltip", G_CALLBACK(onQueryTooltip), this);
}

Canvas::~Canvas() {
  reinterpret_cast<LumenoCanvasArea*>(area_)->canvas = nullptr;
  for (auto& [id, hosted] : hosted_) {
    g_signal_handlers_disconnect_by_data(hosted->widget, hosted.get());
    if (hosted->focus) g_signal_handlers_disconnect_by_data(hosted->focus, hosted.get());
  }
  for (auto& [key, dialog] : dialogs_) {
    if (!dialog->dialog) continue;
    g_signal_handlers_disconnect_by_data(dialog->dialog, this);
    g_object_remove_weak_pointer(G_OBJECT(dialog->dialog),
                                 reinterpret_cast<gpointer*>(&dialog->dialog));
    gtk_window_destroy(GTK_WINDOW(dialog->dialog));
  }
  // Controllers and the overlay signal hold `this`: cut them before the widgets outlive us.
  GListModel* controllers = gtk_widget_observe_controllers(area_);
  for (guint index = 0; index < g_list_model_get_n_items(controllers); ++index) {
    GObject* controller = G_OBJECT(g_list_model_get_item(controllers, index));
    g_signal_handlers_disconnect_by_data(controller, this);
    g_object_unref(controller);
  }
  g_object_unref(controllers);
  g_signal_handlers_disconnect_by_data(area_, this);
  g_signal_handlers_disconnect_by_data(overlay_, this);
  g_object_unref(layout_);
  g_object_unref(overlay_);
}

// --- Frames ------------------------------------------------------------------------------------

void Canvas::RequestFrame() {
  if (frameScheduled_) return;
  frameScheduled_ = true;
  gtk_widget_add_tick_callback(area_, onTick, this, nullptr);
  // A tick needs the frame clock running; an idle window gets it going with a redraw.
  gtk_widget_queue_draw(area_);
}

gboolean Canvas::onTick(GtkWidget*, GdkFrameClock*, gpointer data) {
  auto* self = static_cast<Canvas*>(data);
  self->frameScheduled_ = false;
  self->BuildFrame();
  return G_SOURCE_REMOVE;
}

void Canvas::BuildFrame() {
  int width = gtk_widget_get_width(area_), height = gtk_widget_get_height(area_);
  if (width <= 0 || height <= 0) return;  // not laid out yet: size_allocate asks again
  float scale = float(gtk_widget_get_scale_factor(area_));
  bool dark = window_.GetApplication().IsDark();
  std::vector<ui::InputEvent> events = std::move(pending_);
  pending_.clear();
  surface_.Frame({float(width), float(height)}, scale, events, ui::Palette(dark));
  built_ = true;
  ++framesBuilt_;
  applyOutput();
}

void Canvas::Queue(ui::InputEvent event) {
  pending_.push_back(std::move(event));
  RequestFrame();
}

void Canvas::applyOutput() {
  const ui::FrameOutput& output = surface_.LastOutput();
  setCursor(output.cursor);
  updateHosted();
  updateDialogs();
  applyWindowRequests();
  gtk_widget_trigger_tooltip_query(area_);
  gtk_widget_queue_draw(area_);
  if (output.needsAnotherFrame) RequestFrame();
}

void Canvas::setCursor(ui::Cursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  gtk_widget_set_cursor_from_name(area_, cursorName(cursor));
}

void Canvas::applyWindowRequests() {
  for (const ui::WindowRequest& request : surface_.LastOutput().windowRequests) {
    if (request.kind == ui::WindowRequest::Kind::ToggleMaximise) {
      if (window_.IsMaximised()) {
        window_.Unmaximise();
      } else {
        window_.Maximise();
      }
      continue;
    }
    GtkNative* native = gtk_widget_get_native(area_);
    GdkSurface* surface = native ? gtk_native_get_surface(native) : nullptr;
    if (!surface || !GDK_IS_TOPLEVEL(surface) || !pressDevice_) continue;
    // Widget coordinates to surface coordinates (the surface may carry a decoration margin).
    graphene_point_t inWindow;
    graphene_point_t inArea = GRAPHENE_POINT_INIT(request.position.x, request.position.y);
    if (!gtk_widget_compute_point(area_, GTK_WIDGET(native), &inArea, &inWindow)) continue;
    double marginX = 0, marginY = 0;
    gtk_native_get_surface_transform(native, &marginX, &marginY);
    gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), pressDevice_, int(request.button),
                            inWindow.x + marginX, inWindow.y + marginY, request.time);
  }
}

// --- Hosted widgets ----------------------------------------------------------------------------

GtkWidget* Canvas::HostedWidgetFor(ui::Id id) const {
  auto found = hosted_.find(id);
  return found == hosted_.end() ? nullptr : found->second->widget;
}

Canvas::Hosted* Canvas::createHosted(const ui::HostedWidget& wanted) {
  auto hosted = std::make_unique<Hosted>();
  hosted->canvas = this;
  hosted->id = wanted.id;
  hosted->kind = wanted.kind;
  if (wanted.kind == ui::HostedKind::TextInput) {
    hosted->widget = gtk_text_new();
    gtk_widget_add_css_class(hosted->widget, "lumeno-input");
    g_signal_connect(hosted->widget, "changed", G_CALLBACK(onTextChanged), hosted.get());
    g_signal_connect(hosted->widget, "activate", G_CALLBACK(onTextActivate), hosted.get());
    hosted->focus = gtk_event_controller_focus_new();
    g_signal_connect(hosted->focus, "enter", G_CALLBACK(onTextFocusEnter), hosted.get());
    g_signal_connect(hosted->focus, "leave", G_CALLBACK(onTextFocusLeave), hosted.get());
    gtk_widget_add_controller(hosted->widget, hosted->focus);
    GtkEventController* keys = gtk_event_controller_key_new();
    g_signal_connect(keys, "key-pressed", G_CALLBACK(onTextKeyPressed), this);
    gtk_widget_add_controller(hosted->widget, keys);
  } else {
    auto* hostable = dynamic_cast<HostableWidget*>(wanted.webView.get());
    if (!hostable || !hostable->Widget()) {
      lumeno::log::Line("网页视图无法嵌入窗口：它没有提供 GTK 控件");
      return nullptr;
    }
    hosted->webView = wanted.webView;
    hosted->widget = hostable->Widget();
    // A web view moved here from another window leaves that one first.
    if (GtkWidget* parent = gtk_widget_get_parent(hosted->widget)) {
      g_object_ref(hosted->widget);
      if (GTK_IS_FIXED(parent)) gtk_fixed_remove(GTK_FIXED(parent), hosted->widget);
      else gtk_widget_unparent(hosted->widget);
      g_object_unref(hosted->widget);
    }
  }
  // Small and clipping: never a full-size layer that would take the canvas's clicks.
  hosted->clipper = gtk_fixed_new();
  gtk_widget_set_overflow(hosted->clipper, GTK_OVERFLOW_HIDDEN);
  gtk_widget_set_visible(hosted->clipper, false);  // shown once placed
  gtk_fixed_put(GTK_FIXED(hosted->clipper), hosted->widget, 0, 0);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), hosted->clipper);
  Hosted* raw = hosted.get();
  hosted_[wanted.id] = std::move(hosted);
  return raw;
}

void Canvas::updateHosted() {
  const ui::FrameOutput& output = surface_.LastOutput();
  for (const ui::HostedRelease& release : output.released) {
    auto found = hosted_.find(release.id);
    if (found == hosted_.end()) continue;
    Hosted& hosted = *found->second;
    g_signal_handlers_disconnect_by_data(hosted.widget, &hosted);
    if (hosted.focus) g_signal_handlers_disconnect_by_data(hosted.focus, &hosted);
    // A web view's widget belongs to the web view: take it out, do not destroy it.
    if (hosted.webView) gtk_fixed_remove(GTK_FIXED(hosted.clipper), hosted.widget);
    gtk_overlay_remove_overlay(GTK_OVERLAY(overlay_), hosted.clipper);
    hosted_.erase(found);
  }

  std::map<ui::Id, bool> listed;
  bool moved = false;
  for (const ui::HostedWidget& wanted : output.hosted) {
    auto found = hosted_.find(wanted.id);
    Hosted* hosted = found != hosted_.end() ? found->second.get() : createHosted(wanted);
    if (!hosted) continue;
    listed[wanted.id] = true;
    bool show = wanted.visible && !wanted.clip.Empty();
    if (show != hosted->shown) {
      hosted->shown = show;
      gtk_widget_set_visible(hosted->clipper, show);
    }
    // Touch the layout only when something moved: hover frames must not relayout every widget.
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
    if (hosted->kind != ui::HostedKind::TextInput) continue;

    GtkText* text = GTK_TEXT(hosted->widget);
    if (wanted.setText) {
      hosted->settingText = true;
      gtk_editable_set_text(GTK_EDITABLE(text), wanted.text.c_str());
      hosted->settingText = false;
    }
    if (wanted.placeholder != hosted->placeholder) {
      hosted->placeholder = wanted.placeholder;
      gtk_text_set_placeholder_text(text, wanted.placeholder.c_str());
    }
    if (wanted.label != hosted->label) {
      hosted->label = wanted.label;
      gtk_accessible_update_property(GTK_ACCESSIBLE(text), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                     wanted.label.c_str(), -1);
    }
    if (wanted.fontSize != hosted->fontSize) {
      hosted->fontSize = wanted.fontSize;
      PangoAttrList* attributes = pango_attr_list_new();
      pango_attr_list_insert(attributes,
                             pango_attr_size_new_absolute(int(wanted.fontSize * PANGO_SCALE)));
      gtk_text_set_attributes(text, attributes);
      pango_attr_list_unref(attributes);
    }
    if (wanted.focus) gtk_widget_grab_focus(hosted->widget);
  }
  // Built in an earlier frame but not in this one: hidden until it comes back or expires.
  for (auto& [id, hosted] : hosted_) {
    if (listed.contains(id) || !hosted->shown) continue;
    hosted->shown = false;
    gtk_widget_set_visible(hosted->clipper, false);
  }
  if (moved) gtk_widget_queue_allocate(overlay_);
}

gboolean Canvas::onGetChildPosition(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation,
                                    gpointer data) {
  auto* self = static_cast<Canvas*>(data);
  for (auto& [id, hosted] : self->hosted_) {
    if (hosted->clipper != child) continue;
    allocation->x = int(std::lround(hosted->clip.x));
    allocation->y = int(std::lround(hosted->clip.y));
    allocation->width = std::max(1, int(std::lround(hosted->clip.width)));
    allocation->height = std::max(1, int(std::lround(hosted->clip.height)));
    return true;
  }
  return false;
}

void Canvas::onTextChanged(GtkEditable* editable, gpointer data) {
  auto* hosted = static_cast<Hosted*>(data);
  if (hosted->settingText) return;
  hosted->canvas->Queue(ui::TextEdited{hosted->id, gtk_editable_get_text(editable)});
}

void Canvas::onTextActivate(GtkText*, gpointer data) {
  auto* hosted = static_cast<Hosted*>(data);
  hosted->canvas->Queue(ui::TextSubmitted{hosted->id});
}

void Canvas::onTextFocusEnter(GtkEventControllerFocus*, gpointer data) {
  auto* hosted = static_cast<Hosted*>(data);
  hosted->canvas->Queue(ui::TextFocusChanged{hosted->id, true});
}

void Canvas::onTextFocusLeave(GtkEventControllerFocus*, gpointer data) {
  auto* hosted = static_cast<Hosted*>(data);
  hosted->canvas->Queue(ui::TextFocusChanged{hosted->id, false});
}

// --- Dialogs -----------------------------------------------------------------------------------

void Canvas::updateDialogs() {
  const ui::FrameOutput& output = surface_.LastOutput();
  std::map<std::pair<ui::Id, std::uint64_t>, bool> listed;
  for (const ui::DialogRequest& request : output.dialogs) {
    auto key = std::make_pair(request.id, request.serial);
    listed[key] = true;
    if (dialogs_.contains(key)) continue;
    GtkWidget* widget = adw_message_dialog_new(window_.Native(), request.title.c_str(),
                                               request.message.empty() ? nullptr
                                                                       : request.message.c_str());
    gtk_window_set_modal(GTK_WINDOW(widget), true);
    for (std::size_t index = 0; index < request.buttons.size(); ++index) {
      std::string response = std::to_string(index);
      adw_message_dialog_add_response(ADW_MESSAGE_DIALOG(widget), response.c_str(),
                                      request.buttons[index].c_str());
    }
    if (request.defaultButton >= 0 &&
        request.defaultButton < static_cast<int>(request.buttons.size())) {
      std::string response = std::to_string(request.defaultButton);
      adw_message_dialog_set_default_response(ADW_MESSAGE_DIALOG(widget), response.c_str());
      adw_message_dialog_set_response_appearance(ADW_MESSAGE_DIALOG(widget), response.c_str(),
                                                 ADW_RESPONSE_SUGGESTED);
    }
    // Escape or the window manager's close: answered as dismissed.
    adw_message_dialog_set_close_response(ADW_MESSAGE_DIALOG(widget), "dismissed");
    auto dialog = std::make_unique<Dialog>();
    dialog->dialog = widget;
    g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&dialog->dialog));
    g_object_set_data_full(G_OBJECT(widget), "lumeno-dialog-key",
                           new std::pair<ui::Id, std::uint64_t>(key),
                           [](gpointer data) {
                             delete static_cast<std::pair<ui::Id, std::uint64_t>*>(data);
                           });
    g_signal_connect(widget, "response", G_CALLBACK(onDialogResponse), this);
    dialogs_[key] = std::move(dialog);
    gtk_window_present(GTK_WINDOW(widget));
  }
  // The view stopped asking: close what is still open, and forget answered ones.
  for (auto it = dialogs_.begin(); it != dialogs_.end();) {
    if (listed.contains(it->first)) {
      ++it;
      continue;
    }
    if (it->second->dialog) {
      g_signal_handlers_disconnect_by_data(it->second->dialog, this);
      g_object_remove_weak_pointer(G_OBJECT(it->second->dialog),
                                   reinterpret_cast<gpointer*>(&it->second->dialog));
      gtk_window_destroy(GTK_WINDOW(it->second->dialog));
    }
    it = dialogs_.erase(it);
  }
}

void Canvas::onDialogResponse(GtkWidget* dialog, const char* response, gpointer data) {
  auto* self = static_cast<Canvas*>(data);
  auto* key = static_cast<std::pair<ui::Id, std::uint64_t>*>(
      g_object_get_data(G_OBJECT(dialog), "lumeno-dialog-key"));
  auto found = self->dialogs_.find(*key);
  if (found == self->dialogs_.end() || found->second->answered) return;
  found->second->answered = true;
  int button = ui::kDialogDismissed;
  if (std::string_view(response) != "dismissed") button = std::atoi(response);
  self->Queue(ui::DialogAnswered{key->first, key->second, button});
}

// --- Input -------------------------------------------------------------------------------------

void Canvas::onMotion(GtkEventControllerMotion*, double x, double y, gpointer data) {
  auto* self = static_cast<Canvas*>(data);
  ui::Point position{float(x), float(y)};
  if (position == self->pointer_) return;
  self->pointer_ = position;
  self->Queue(ui::PointerMoved{position});
}

void Canvas::onEnter(GtkEventControllerMotion* controller, double x, double y, gpointer data) {
  onMotion(controller, x, y, data);
}

void Canvas::onLeave(GtkEventControllerMotion*, gpointer data) {
  static_cast<Canvas*>(data)->Queue(ui::PointerLeft{});
}

void Canvas::onPressed(GtkGestureClick* gesture, int count, double x, double y, gpointer data) {
  auto* self = static_cast<Canvas*>(data);
  GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(gesture));
  self->pressDevice_ = event ? gdk_event_get_device(event) : nullptr;
  std::uint32_t time = event ? gdk_event_get_time(event) : GDK_CURRENT_TIME;
  guint button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture));
  // A press on the drawing takes the keyboard focus away from a hosted input.
  gtk_widget_grab_focus(self->area_);
  self->pointer_ = {float(x), float(y)};
  self->Queue(ui::PointerPressed{self->pointer_, buttonOf(button), count, time});
}

void Canvas::onReleased(GtkGestureClick* gesture, int, double x, double y, gpointer data) {
  auto* self = static_cast<Canvas*>(data);
  guint button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture));
  self->pointer_ = {float(x), float(y)};
  self->Queue(ui::PointerReleased{self->pointer_, buttonOf(button)});
}

void Canvas::onCancel(GtkGesture* gesture, GdkEventSequence*, gpointer data) {
  // The window manager took the pointer (a window move began): end the press where it was.
  auto* self = static_cast<Canvas*>(data);
  guint button = gtk_gesture_single_get_current_button(GTK_GESTURE_SINGLE(gesture));
  self->Queue(ui::PointerReleased{self->pointer_, buttonOf(button == 0 ? 1 : button)});
}

gboolean Canvas::onScroll(GtkEventControllerScroll* controller, double dx, double dy,
                          gpointer data) {
  auto* self = static_cast<Canvas*>(data);
  bool pixels =
      gtk_event_controller_scroll_get_unit(controller) == GDK_SCROLL_UNIT_SURFACE;
  float step = pixels ? 1.0f : kWheelStep;
  self->Queue(ui::WheelScrolled{self->pointer_, {float(dx) * step, float(dy) * step}});
  return true;
}

gboolean Canvas::onKeyPressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType,
                              gpointer data) {
  ui::KeyCode key = keyCodeOf(keyval);
  if (key == ui::KeyCode::Other) return false;
  static_cast<Canvas*>(data)->Queue(ui::KeyPressed{key});
  return true;
}

gboolean Canvas::onTextKeyPressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType,
                                  gpointer data) {
  if (keyval != GDK_KEY_Escape) return false;
  static_cast<Canvas*>(data)->Queue(ui::KeyPressed{ui::KeyCode::Escape});
  return true;
}

gboolean Canvas::onQueryTooltip(GtkWidget*, int x, int y, gboolean, GtkTooltip* tooltip,
                                gpointer data) {
  auto* self = static_cast<Canvas*>(data);
  const auto& tip = self->surface_.LastOutput().tooltip;
  if (!tip || tip->text.empty() || !tip->anchor.Contains({float(x), float(y)})) return false;
  gtk_tooltip_set_text(tooltip, tip->text.c_str());
  GdkRectangle area{int(tip->anchor.x), int(tip->anchor.y), int(tip->anchor.width),
                    int(tip->anchor.height)};
  gtk_tooltip_set_tip_area(tooltip, &area);
  return true;
}

// --- Painting ----------------------------------------------------------------------------------

void Canvas::Paint(GtkSnapshot* snapshot) {
  if (!built_) return;
  const ui::DrawList& list = surface_.LastOutput().drawList;
  float scale = float(gtk_widget_get_scale_factor(area_));
  int openClips = 0;

  for (const ui::DrawCommand& command : list.Commands()) {
    if (const auto* fill = std::get_if<ui::FillRect>(&command)) {
      if (fill->color.a == 0 || fill->rect.Empty()) continue;
      GdkRGBA color = rgba(fill->color);
      graphene_rect_t bounds = graphene(fill->rect);
      if (fill->radius.Zero()) {
        gtk_snapshot_append_color(snapshot, &color, &bounds);
      } else {
        GskRoundedRect shape = rounded(fill->rect, fill->radius);
        gtk_snapshot_push_rounded_clip(snapshot, &shape);
        gtk_snapshot_append_color(snapshot, &color, &bounds);
        gtk_snapshot_pop(snapshot);
      }
    } else if (const auto* border = std::get_if<ui::StrokeBorder>(&command)) {
      if (border->rect.Empty() || border->widths.Zero()) continue;
      GskRoundedRect shape = rounded(border->rect, border->radius);
      const ui::Edges& widths = border->widths;
      if (!border->gradient) {
        if (border->color.a == 0) continue;
        float sides[4] = {widths.top, widths.right, widths.bottom, widths.left};
        GdkRGBA color = rgba(border->color);
        GdkRGBA colors[4] = {color, color, color, color};
        gtk_snapshot_append_border(snapshot, &shape, sides, colors);
        continue;
      }
      // A gradient border: the gradient spans the whole box and shows through each side's strip.
      const ui::LinearGradient& gradient = *border->gradient;
      std::vector<GskColorStop> stops;
      float last = 0;
      for (int index = 0; index < gradient.count; ++index) {
        last = std::clamp(std::max(last, gradient.stops[index].position), 0.0f, 1.0f);
        stops.push_back({last, rgba(gradient.stops[index].color)});
      }
      if (stops.size() < 2) continue;
      graphene_point_t start, end;
      gradientLine(border->rect, gradient.angle, &start, &end);
      graphene_rect_t bounds = graphene(border->rect);
      const ui::Rect& box = border->rect;
      ui::Rect strips[4] = {
          {box.x, box.y, box.width, widths.top},
          {box.Right() - widths.right, box.y, widths.right, box.height},
          {box.x, box.Bottom() - widths.bottom, box.width, widths.bottom},
          {box.x, box.y, widths.left, box.height},
      };
      gtk_snapshot_push_rounded_clip(snapshot, &shape);
      for (const ui::Rect& strip : strips) {
        if (strip.Empty()) continue;
        graphene_rect_t clip = graphene(strip);
        gtk_snapshot_push_clip(snapshot, &clip);
        gtk_snapshot_append_linear_gradient(snapshot, &bounds, &start, &end, stops.data(),
                                            stops.size());
        gtk_snapshot_pop(snapshot);
      }
      gtk_snapshot_pop(snapshot);
    } else if (const auto* run = std::get_if<ui::DrawText>(&command)) {
      if (run->color.a == 0) continue;
      ui::ConfigureLayout(layout_, *run, list.Text(*run));
      GdkRGBA color = rgba(run->color);
      gtk_snapshot_save(snapshot);
      graphene_point_t origin = GRAPHENE_POINT_INIT(run->origin.x, run->origin.y);
      gtk_snapshot_translate(snapshot, &origin);
      gtk_snapshot_append_layout(snapshot, layout_, &color);
      gtk_snapshot_restore(snapshot);
    } else if (const auto* svg = std::get_if<ui::DrawSvg>(&command)) {
      if (svg->rect.Empty()) continue;
      int width = int(std::ceil(svg->rect.width * scale));
      int height = int(std::ceil(svg->rect.height * scale));
      std::optional<ui::Color> tint = svg->tint;
      GdkTexture* texture = textures_.Svg(svg->image, width, height, tint);
      if (!texture) continue;
      graphene_rect_t bounds = graphene(svg->rect);
      bool fade = tint && tint->a < 255;
      if (fade) gtk_snapshot_push_opacity(snapshot, tint->a / 255.0);
      gtk_snapshot_append_texture(snapshot, texture, &bounds);
      if (fade) gtk_snapshot_pop(snapshot);
    } else if (const auto* bitmap = std::get_if<ui::DrawBitmap>(&command)) {
      GdkTexture* texture = textures_.Bitmap(bitmap->bitmap);
      if (!texture || bitmap->rect.Empty()) continue;
      graphene_rect_t bounds = graphene(bitmap->rect);
      gtk_snapshot_append_texture(snapshot, texture, &bounds);
    } else if (const auto* clip = std::get_if<ui::PushClip>(&command)) {
      if (clip->radius.Zero()) {
        graphene_rect_t bounds = graphene(clip->rect);
        gtk_snapshot_push_clip(snapshot, &bounds);
      } else {
        GskRoundedRect shape = rounded(clip->rect, clip->radius);
        gtk_snapshot_push_rounded_clip(snapshot, &shape);
      }
      ++openClips;
    } else if (std::holds_alternative<ui::PopClip>(command)) {
      if (openClips == 0) continue;  // unbalanced: ignore rather than break the snapshot
      gtk_snapshot_pop(snapshot);
      --openClips;
    }
  }
  while (openClips-- > 0) gtk_snapshot_pop(snapshot);
}

}  // namespace gtkp
