// Windows from options: title bar style, parent and modality, placement, remembered state and
// the listeners the core registers.
#include "platform/gtk/window.h"

#include <adwaita.h>
#include <utility>

#include "core/log.h"
#include "platform/glib/ui_thread.h"
#include "platform/gtk/application.h"
#include "platform/gtk/canvas.h"
#include "platform/gtk/window_shortcuts.h"

// Xlib's macros (None, Status) clash with C++ names: included after everything else.
#include <gdk/x11/gdkx.h>

namespace gtkp {
namespace {

// Runs fn on the UI thread: inline there, posted from elsewhere.
void onUI(std::function<void()> fn) {
  if (uithread::IsCurrent()) {
    fn();
  } else {
    uithread::Post(std::move(fn));
  }
}

// Runs a query on the UI thread and hands its answer back; `fallback` when the loop is gone.
template <class T>
T askUI(std::function<T()> query, T fallback) {
  T answer = fallback;
  if (!uithread::RunHereOrWait([&] { answer = query(); })) return fallback;
  return answer;
}

GdkSurface* surfaceOf(GtkWindow* window) {
  GtkNative* native = GTK_NATIVE(window);
  return native ? gtk_native_get_surface(native) : nullptr;
}

bool isX11(GdkSurface* surface) { return surface && GDK_IS_X11_SURFACE(surface); }

// Whether a rectangle overlaps any monitor, so that a remembered position from a monitor that
// is gone does not put the window out of sight.
bool onSomeMonitor(GdkDisplay* display, const WindowState& state) {
  GListModel* monitors = gdk_display_get_monitors(display);
  for (guint index = 0; index < g_list_model_get_n_items(monitors); ++index) {
    Ref<GdkMonitor> monitor = Ref<GdkMonitor>::Adopt(GDK_MONITOR(g_list_model_get_item(monitors, index)));
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor.get(), &area);
    GdkRectangle window{state.x, state.y, state.width, state.height};
    if (gdk_rectangle_intersect(&area, &window, nullptr)) return true;
  }
  return false;
}

}  // namespace

Window::Window(Application& application, WindowOptions options)
    : application_(application), options_(std::move(options)) {}

Window::~Window() {
  if (window_ && !destroyed_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_window_destroy(window_);
  }
}

Window* AsGtkWindow(ui::Window* window) { return dynamic_cast<Window*>(window); }

void Window::build() {
  GtkApplication* gtkApplication = GTK_APPLICATION(application_.Native());
  GtkWidget* widget = nullptr;
  if (options_.titleBar == TitleBar::Hidden) {
    // An Adwaita window draws no title bar of its own; GTK keeps the client-side border, shadow
    // and resize edges.
    widget = adw_application_window_new(gtkApplication);
  } else {
    widget = gtk_application_window_new(gtkApplication);
    if (options_.hideWindowButtons) {
      GtkWidget* header = gtk_header_bar_new();
      gtk_header_bar_set_show_title_buttons(GTK_HEADER_BAR(header), false);
      gtk_window_set_titlebar(GTK_WINDOW(widget), header);
    }
  }
  // Borrowed: GTK owns its toplevels, and a reference of ours would keep a closed window from
  // being disposed (no "destroy", and its modal children would not go with it).
  window_ = GTK_WINDOW(widget);
  GtkWindow* window = window_;

  gtk_window_set_title(window, options_.title.c_str());
  wantedWidth_ = options_.width;
  wantedHeight_ = options_.height;
  gtk_window_set_default_size(window, options_.width, options_.height);
  gtk_window_set_resizable(window, options_.resizable);
  if (options_.minWidth > 0 || options_.minHeight > 0)
    gtk_widget_set_size_request(widget, options_.minWidth > 0 ? options_.minWidth : -1,
                                options_.minHeight > 0 ? options_.minHeight : -1);
  if (Window* parent = AsGtkWindow(options_.parent.get()); parent && !parent->IsDestroyed()) {
    gtk_window_set_transient_for(window, parent->Native());
    gtk_window_set_destroy_with_parent(window, true);
  }
  gtk_window_set_modal(window, options_.modal);
  if (Window* parent = AsGtkWindow(options_.parent.get()); options_.modal && parent && !parent->IsDestroyed()) {
    // GTK blocks every window of the modal window's group, and all windows share one group
    // unless given another: the parent and its modal children get a group of their own, so the
    // application's other windows keep taking input.
    GtkWindow* parentNative = parent->Native();
    if (!gtk_window_has_group(parentNative)) {
      GtkWindowGroup* group = gtk_window_group_new();
      gtk_window_group_add_window(group, parentNative);
      g_object_unref(group);  // the windows hold it
    }
    gtk_window_group_add_window(gtk_window_get_group(parentNative), window);
    ++parent->modalChildren_;
  }
  pendingPosition_ = options_.position;

  g_signal_connect(window, "close-request", G_CALLBACK(onCloseRequest), this);
  g_signal_connect(window, "destroy", G_CALLBACK(onDestroy), this);
  g_signal_connect(window, "map", G_CALLBACK(onMap), this);
  g_signal_connect(window, "notify::is-active", G_CALLBACK(onNotifyIsActive), this);
  g_signal_connect(window, "notify::maximized", G_CALLBACK(onNotifyMaximized), this);
  CaptureShortcuts(
      window,
      [this](const ui::KeyChord& chord) {
        auto listeners = shortcutListeners_;  // a listener may close the window
        for (auto& listener : listeners) {
          if (listener(chord)) return true;
        }
        return false;
      },
      [this](GtkWidget* under) {
        // A window of a view zooms over its hosted pages only; a hosted widget alone is the page.
        return canvas_ ? canvas_->HostsWebView(under) : content_ != nullptr;
      });

  if (options_.view) {
    canvas_ = std::make_unique<Canvas>(*this, options_.view);
    if (ADW_IS_APPLICATION_WINDOW(window)) {
      adw_application_window_set_content(ADW_APPLICATION_WINDOW(window), canvas_->Widget());
    } else {
      gtk_window_set_child(window, canvas_->Widget());
    }
  }

  if (!options_.stateKey.empty()) restoreState();
  if (options_.visible) gtk_window_present(window);
}

void Window::restoreState() {
  std::optional<WindowState> state = application_.WindowStates().Get(options_.stateKey);
  if (!state) return;
  normalBounds_ = state;
  wantedWidth_ = state->width;
  wantedHeight_ = state->height;
  gtk_window_set_default_size(window_, state->width, state->height);
  if (onSomeMonitor(gtk_widget_get_display(GTK_WIDGET(window_)), *state))
    pendingPosition_ = Position{state->x, state->y};
  if (state->maximised) gtk_window_maximize(window_);
}

void Window::Present() {
  if (!destroyed_) gtk_window_present(window_);
}

void Window::Raise() {
  if (destroyed_) return;
  GdkSurface* surface = surfaceOf(window_);
  // A request without a user's input behind it (another start of the program) would be refused
  // the focus by X11 window managers; stamped with the server's time now it is granted.
  if (isX11(surface)) {
    gtk_window_present_with_time(window_, gdk_x11_get_server_time(surface));
    return;
  }
  gtk_window_present(window_);
}

void Window::onMap(GtkWidget* widget, gpointer data) {
  auto* self = static_cast<Window*>(data);
  gtk_widget_add_tick_callback(widget, onFirstTick, self, nullptr);
  GdkSurface* surface = surfaceOf(self->window_);
  if (!isX11(surface)) return;  // Wayland places windows itself.

  int width = gtk_widget_get_width(GTK_WIDGET(self->window_));
  int height = gtk_widget_get_height(GTK_WIDGET(self->window_));
  if (width <= 0 || height <= 0) gtk_window_get_default_size(self->window_, &width, &height);

  Position target;
  if (self->pendingPosition_) {
    target = *self->pendingPosition_;
  } else if (Window* parent = AsGtkWindow(self->options_.parent.get()); parent && !parent->IsDestroyed()) {
    // Centred on the parent; the window manager's own rule for transients varies.
    ui::Bounds owner = parent->boundsNow();
    target = {owner.x + (owner.width - width) / 2, owner.y + (owner.height - height) / 2};
  } else {
    GdkMonitor* monitor = gdk_display_get_monitor_at_surface(gdk_surface_get_display(surface), surface);
    if (!monitor) return;
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    target = {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2};
  }
  self->pendingPosition_.reset();
  self->applyPosition(target.x, target.y);
}

// Sizes in options are content sizes. A client-side-decorated window on an X server without a
// compositor keeps an invisible resize border inside its default size, so the content comes out
// smaller than asked; the first frame measures the difference and grows the window by it.
gboolean Window::onFirstTick(GtkWidget* widget, GdkFrameClock*, gpointer data) {
  auto* self = static_cast<Window*>(data);
  if (self->destroyed_) return G_SOURCE_REMOVE;
  int width = gtk_widget_get_width(widget), height = gtk_widget_get_height(widget);
  if (width <= 0 || height <= 0) return G_SOURCE_CONTINUE;
  // Nothing to compare with while maximised: measured once it is restored.
  if (gtk_window_is_maximized(self->window_)) return G_SOURCE_REMOVE;
  int extraWidth = self->wantedWidth_ - width;
  int extraHeight = self->wantedHeight_ - height;
  // Just restored: the first frames may still carry the maximised size.
  if ((extraWidth < 0 || extraHeight < 0) && self->sizeCheckFrames_-- > 0) return G_SOURCE_CONTINUE;
  // Only the decoration's few pixels; a content minimum larger than asked stays.
  constexpr int kMaxDecoration = 64;
  if (extraWidth < 0 || extraWidth > kMaxDecoration) extraWidth = 0;
  if (extraHeight < 0 || extraHeight > kMaxDecoration) extraHeight = 0;
  if (extraWidth != 0 || extraHeight != 0)
    gtk_window_set_default_size(self->window_, self->wantedWidth_ + extraWidth, self->wantedHeight_ + extraHeight);
  return G_SOURCE_REMOVE;
}

void Window::Move(int x, int y) {
  if (destroyed_) return;
  if (!gtk_widget_get_mapped(GTK_WIDGET(window_))) {
    pendingPosition_ = Position{x, y};
    return;
  }
  applyPosition(x, y);
}

void Window::applyPosition(int x, int y) {
  GdkSurface* surface = surfaceOf(window_);
  if (!isX11(surface)) return;
  // The X window may include a client-side shadow around the content; positions here are the
  // content's.
  double shadowX = 0, shadowY = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(window_), &shadowX, &shadowY);
  int scale = gdk_surface_get_scale_factor(surface);
  Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
  XMoveWindow(display, gdk_x11_surface_get_xid(surface), static_cast<int>((x - shadowX) * scale),
              static_cast<int>((y - shadowY) * scale));
  XFlush(display);
}

ui::Bounds Window::boundsNow() const {
  ui::Bounds bounds;
  if (destroyed_) return bounds;
  GtkWidget* widget = GTK_WIDGET(window_);
  bounds.width = gtk_widget_get_width(widget);
  bounds.height = gtk_widget_get_height(widget);
  if (bounds.width <= 0 || bounds.height <= 0) gtk_window_get_default_size(window_, &bounds.width, &bounds.height);
  GdkSurface* surface = surfaceOf(window_);
  if (!isX11(surface) || !gtk_widget_get_realized(widget)) return bounds;

  GdkDisplay* gdkDisplay = gdk_surface_get_display(surface);
  Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
  ::Window child = 0;
  int rootX = 0, rootY = 0;
  gdk_x11_display_error_trap_push(gdkDisplay);
  XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface), gdk_x11_display_get_xrootwindow(gdkDisplay), 0, 0,
                        &rootX, &rootY, &child);
  if (gdk_x11_display_error_trap_pop(gdkDisplay) != 0) return bounds;
  double shadowX = 0, shadowY = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(window_), &shadowX, &shadowY);
  int scale = gdk_surface_get_scale_factor(surface);
  bounds.x = rootX / scale + static_cast<int>(shadowX);
  bounds.y = rootY / scale + static_cast<int>(shadowY);
  return bounds;
}

ui::Bounds Window::GetBounds() const {
  return askUI<ui::Bounds>([this] { return boundsNow(); }, ui::Bounds{});
}

void Window::Focus() {
  onUI([self = shared_from_this()] { self->Present(); });
}

void Window::Close() {
  // Always posted: a view may close its own window from a click handler, which runs while the
  // window's drawing widget is still inside its frame.
  uithread::Post([self = shared_from_this()] {
    if (self->destroyed_) return;
    self->closingByProgram_ = true;
    gtk_window_close(self->window_);
  });
}

void Window::Minimise() {
  onUI([self = shared_from_this()] {
    if (!self->destroyed_) gtk_window_minimize(self->window_);
  });
}

void Window::Maximise() {
  onUI([self = shared_from_this()] {
    if (self->destroyed_) return;
    self->rememberNormalBounds();
    gtk_window_maximize(self->window_);
  });
}

void Window::Unmaximise() {
  onUI([self = shared_from_this()] {
    if (!self->destroyed_) gtk_window_unmaximize(self->window_);
  });
}

bool Window::IsMaximised() const {
  return askUI<bool>([this] { return !destroyed_ && gtk_window_is_maximized(window_); }, false);
}

bool Window::IsMinimised() const {
  GdkSurface* surface = destroyed_ ? nullptr : surfaceOf(window_);
  return surface && GDK_IS_TOPLEVEL(surface) &&
         (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED);
}

void Window::RequestRedraw() {
  onUI([self = shared_from_this()] {
    if (self->destroyed_) return;
    if (self->canvas_) {
      self->canvas_->RequestFrame();
    } else if (GtkWidget* child = gtk_window_get_child(self->window_)) {
      gtk_widget_queue_draw(child);
    }
  });
}

void Window::SetContent(std::shared_ptr<HostableWidget> content) {
  if (destroyed_) return;
  canvas_.reset();
  content_ = std::move(content);
  GtkWidget* widget = content_ ? content_->Widget() : nullptr;
  if (ADW_IS_APPLICATION_WINDOW(window_)) {
    adw_application_window_set_content(ADW_APPLICATION_WINDOW(window_), widget);
  } else {
    gtk_window_set_child(window_, widget);
  }
}

void Window::OnFocus(std::function<void()> listener) {
  onUI([self = shared_from_this(), listener = std::move(listener)]() mutable {
    self->focusListeners_.push_back(std::move(listener));
  });
}

void Window::OnClosed(std::function<void()> listener) {
  onUI([self = shared_from_this(), listener = std::move(listener)]() mutable {
    // A listener that arrives after the window is gone still hears about it: a worker that
    // registers late must not wait for an event that already happened.
    if (self->destroyed_) {
      listener();
      return;
    }
    self->closedListeners_.push_back(std::move(listener));
  });
}

void Window::OnShortcut(std::function<bool(const ui::KeyChord&)> listener) {
  onUI([self = shared_from_this(), listener = std::move(listener)]() mutable {
    self->shortcutListeners_.push_back(std::move(listener));
  });
}

void Window::rememberNormalBounds() {
  if (destroyed_ || gtk_window_is_maximized(window_) || IsMinimised()) return;
  if (!gtk_widget_get_mapped(GTK_WIDGET(window_))) return;
  ui::Bounds bounds = boundsNow();
  normalBounds_ = WindowState{bounds.x, bounds.y, bounds.width, bounds.height, false};
}

void Window::saveState() {
  if (options_.stateKey.empty() || destroyed_) return;
  rememberNormalBounds();
  if (!normalBounds_) return;
  WindowState state = *normalBounds_;
  state.maximised = gtk_window_is_maximized(window_);
  application_.WindowStates().Put(options_.stateKey, state);
  if (auto saved = application_.WindowStates().Save(); !saved)
    lumeno::log::Printf("保存窗口状态失败: {}", saved.error().message);
}

gboolean Window::onCloseRequest(GtkWindow* window, gpointer data) {
  auto* self = static_cast<Window*>(data);
  // While a modal child is open the user cannot close its parent either; the program still can.
  if (self->modalChildren_ > 0 && !std::exchange(self->closingByProgram_, false)) return true;
  // Hiding drops the focus before "destroy" arrives; what counts is the focus at the request.
  self->wasActive_ = gtk_window_is_active(window);
  self->saveState();
  return false;  // let GTK destroy the window
}

void Window::onDestroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<Window*>(data);
  if (self->destroyed_.exchange(true)) return;
  std::shared_ptr<Window> keep = self->shared_from_this();

  // A modal window that had the focus hands it back to its parent, unless the parent is hidden
  // or minimised.
  Window* parent = AsGtkWindow(self->options_.parent.get());
  if (self->options_.modal && parent && parent->modalChildren_ > 0) --parent->modalChildren_;
  if (self->options_.modal && self->wasActive_ && parent && !parent->IsDestroyed() &&
      gtk_widget_get_visible(GTK_WIDGET(parent->Native())) && !parent->IsMinimised())
    gtk_window_present(parent->Native());

  auto listeners = std::move(self->closedListeners_);
  self->closedListeners_.clear();
  self->focusListeners_.clear();
  self->shortcutListeners_.clear();
  self->content_.reset();
  self->canvas_.reset();
  self->window_ = nullptr;
  self->application_.forget(self);
  for (auto& listener : listeners) listener();
}

void Window::onNotifyIsActive(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<Window*>(data);
  if (self->destroyed_) return;
  bool active = gtk_window_is_active(self->window_);
  bool gained = active && !self->wasActive_;
  self->wasActive_ = active;
  if (!gained) return;
  self->rememberNormalBounds();
  std::shared_ptr<Window> keep = self->shared_from_this();
  auto listeners = self->focusListeners_;  // a listener may add another
  for (auto& listener : listeners) listener();
}

void Window::onNotifyMaximized(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<Window*>(data);
  if (self->destroyed_ || !gtk_widget_get_mapped(GTK_WIDGET(self->window_))) return;
  // Restored: the window manager brings back the size it knew before maximising, which may be
  // the one from before the decoration was measured. Check it against the remembered size.
  if (!gtk_window_is_maximized(self->window_) && self->normalBounds_) {
    self->wantedWidth_ = self->normalBounds_->width;
    self->wantedHeight_ = self->normalBounds_->height;
    self->sizeCheckFrames_ = 30;
    gtk_widget_add_tick_callback(GTK_WIDGET(self->window_), onFirstTick, self, nullptr);
  }
  self->saveState();
}

}  // namespace gtkp
