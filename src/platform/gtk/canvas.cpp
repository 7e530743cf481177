// Frames are built on demand in the frame clock's update phase (never while painting) and
// painted from the last draw list; native widgets follow the last layout's rectangles.
#include "platform/gtk/canvas.h"

#include "platform/gtk/application.h"
#include "platform/gtk/paint_snapshot.h"
#include "platform/gtk/signal.h"
#include "platform/gtk/window.h"

namespace gtkp {

namespace {

// Tooltips up to this many characters stay on one line.
constexpr int kTooltipLineChars = 40;

const char* cursorName(ui::Cursor cursor) {
  switch (cursor) {
    case ui::Cursor::Pointer: return "pointer";
    case ui::Cursor::Text: return "text";
    case ui::Cursor::ResizeHorizontal: return "col-resize";
    case ui::Cursor::ResizeVertical: return "row-resize";
    default: return "default";
  }
}

}  // namespace

Canvas::Canvas(Window& window, ui::Surface::View view) : window_(window), surface_(std::move(view)) {
  area_ = NewCanvasArea(this);
  gtk_widget_set_focusable(area_, true);
  gtk_widget_set_hexpand(area_, true);
  gtk_widget_set_vexpand(area_, true);
  gtk_widget_set_has_tooltip(area_, true);
  layout_ = Ref<PangoLayout>::Adopt(pango_layout_new(TextContext()));

  overlay_ = Ref<GtkWidget>::Retain(NewCanvasOverlay(this));
  gtk_overlay_set_child(GTK_OVERLAY(overlay_.get()), area_);

  auto queue = [this](ui::InputEvent event) { Queue(std::move(event)); };
  input_ = std::make_unique<CanvasInput>(area_, overlay_.get(), queue);
  hosted_ = std::make_unique<HostedWidgets>(GTK_OVERLAY(overlay_.get()), queue);
  dialogs_ = std::make_unique<MessageDialogs>(queue);
  proxies_ = std::make_unique<AccessibleProxies>(GTK_OVERLAY(overlay_.get()), area_, queue);
  Connect<&Canvas::onQueryTooltip>(area_, "query-tooltip", this);
}

Canvas::~Canvas() {
  DetachCanvasArea(area_);
  DetachCanvasOverlay(overlay_.get());
  proxies_.reset();
  dialogs_.reset();
  hosted_.reset();
  input_.reset();
  g_signal_handlers_disconnect_by_data(area_, this);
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
  bool highContrast = window_.GetApplication().IsHighContrast();
  std::vector<ui::InputEvent> events = std::move(pending_);
  pending_.clear();
  surface_.Frame({float(width), float(height)}, scale, events, ui::Palette(dark, highContrast));
  built_ = true;
  ++framesBuilt_;
  applyOutput();
}

void Canvas::Queue(ui::InputEvent event) {
  pending_.push_back(std::move(event));
  RequestFrame();
}

void Canvas::Paint(GtkSnapshot* snapshot) {
  if (!built_) return;
  float scale = float(gtk_widget_get_scale_factor(area_));
  PaintDrawList(snapshot, surface_.LastOutput().drawList, scale, {textures_, layout_.get()});
}

void Canvas::applyOutput() {
  const ui::FrameOutput& output = surface_.LastOutput();
  setCursor(output.cursor);
  hosted_->Update(output);
  proxies_->Update(surface_.Elements());
  followFocus(output.focus);
  dialogs_->Update(output.dialogs, window_.Native());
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

// --- Keyboard focus ------------------------------------------------------------------------------

void Canvas::TabRequested(bool backwards) {
  GtkRoot* root = gtk_widget_get_root(area_);
  GtkWidget* focus = root != nullptr ? gtk_root_get_focus(root) : nullptr;
  ui::Id from = hosted_->IdOf(focus);
  if (from == 0 && focus != area_ && !IsAccessibleProxy(focus)) {
    // The focus comes into the drawing from outside it (the window's first focus): the drawing
    // takes it, and the toolkit's order starts with the next Tab.
    gtk_widget_grab_focus(area_);
    return;
  }
  Queue(ui::KeyPressed{ui::KeyCode::Tab, backwards, from});
}

// The toolkit's focus on a drawn element goes to that element's stand-in, so assistive technology
// hears it. A hosted widget keeps the keyboard unless the toolkit moved the focus away from it.
void Canvas::followFocus(const ui::FocusOutput& focus) {
  ui::Id drawn = focus.drawn ? focus.id : 0;
  bool changed = drawn != mirroredFocus_;
  mirroredFocus_ = drawn;
  if (drawn == 0 || !(focus.moved || changed)) return;
  GtkRoot* root = gtk_widget_get_root(area_);
  GtkWidget* current = root != nullptr ? gtk_root_get_focus(root) : nullptr;
  bool inDrawing = current == nullptr || current == area_ || IsAccessibleProxy(current);
  if (!focus.moved && !inDrawing) return;
  GtkWidget* proxy = proxies_->ProxyFor(drawn);
  gtk_widget_grab_focus(proxy != nullptr ? proxy : area_);
}

// --- Window moves and the tooltip ----------------------------------------------------------------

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
    GdkDevice* device = input_->PressDevice();
    GtkNative* native = gtk_widget_get_native(area_);
    GdkSurface* surface = native ? gtk_native_get_surface(native) : nullptr;
    if (!surface || !GDK_IS_TOPLEVEL(surface) || !device) continue;
    // Widget coordinates to surface coordinates (the surface may carry a decoration margin).
    graphene_point_t inWindow;
    graphene_point_t inArea = GRAPHENE_POINT_INIT(request.position.x, request.position.y);
    if (!gtk_widget_compute_point(area_, GTK_WIDGET(native), &inArea, &inWindow)) continue;
    double marginX = 0, marginY = 0;
    gtk_native_get_surface_transform(native, &marginX, &marginY);
    gdk_toplevel_begin_move(GDK_TOPLEVEL(surface), device, int(request.button), inWindow.x + marginX,
                            inWindow.y + marginY, request.time);
  }
}

gboolean Canvas::onQueryTooltip(GtkWidget*, int x, int y, gboolean, GtkTooltip* tooltip) {
  const auto& tip = surface_.LastOutput().tooltip;
  if (!tip || tip->text.empty() || !tip->anchor.Contains({float(x), float(y)})) return false;
  // GTK's own tooltip label wraps even short texts, between any two characters of Chinese; ours
  // keeps a short text on one line and wraps a long one at word boundaries where it has them.
  if (!tooltipLabel_) {
    tooltipLabel_ = Ref<GtkWidget>::Retain(gtk_label_new(nullptr));
    gtk_label_set_wrap_mode(GTK_LABEL(tooltipLabel_.get()), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_max_width_chars(GTK_LABEL(tooltipLabel_.get()), kTooltipLineChars);
  }
  GtkLabel* label = GTK_LABEL(tooltipLabel_.get());
  gtk_label_set_text(label, tip->text.c_str());
  gtk_label_set_wrap(label, g_utf8_strlen(tip->text.c_str(), -1) > kTooltipLineChars);
  gtk_tooltip_set_custom(tooltip, tooltipLabel_.get());
  GdkRectangle area{int(tip->anchor.x), int(tip->anchor.y), int(tip->anchor.width), int(tip->anchor.height)};
  gtk_tooltip_set_tip_area(tooltip, &area);
  return true;
}

}  // namespace gtkp
