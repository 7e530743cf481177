// The update window: a non-resizable GtkWindow holding one WebKitWebView with a generated page.
// All GTK work happens on the UI thread; the public operations only post there. The page never
// navigates: every navigation after its own load is refused, and note links go to the browser.
#include "platform/update/window/update_window_gtk.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>
#endif

#include <charconv>
#include <string_view>
#include <utility>

#include "core/log.h"
#include "platform/glib/ui_thread.h"
#include "platform/update/window/app_icon.h"
#include "platform/update/window/notes_html.h"
#include "platform/update/window/page_html.h"

namespace update {
namespace {

constexpr const char* kWindowTitle = "Software Update";
// These are the same two colours applyAppearance gives the web view's background, so the window
// and a page not yet painted match; applyAppearance adds or removes the dark class.
constexpr const char* kWindowCss =
    "window.update-window { background-color: #ffffff; }\n"
    "window.update-window.dark { background-color: #1e1e1e; }\n";

// Installs the stylesheet once per process on the default display. Without a display it returns
// before setting the flag, so a later window tries again; the display keeps its own reference to
// the provider, hence the unref.
void installWindowCss() {
  static bool installed = false;
  GdkDisplay* display = gdk_display_get_default();
  if (installed || !display) return;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kWindowCss, -1);
  gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
  installed = true;
}

// Dark when GTK's prefer-dark flag is set or the theme name ends in "-dark" or ":dark";
// "Adwaita:dark" counts, "Adwaita" alone does not. Used only when no AppearanceQuery was given.
bool gtkPrefersDark() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return false;
  gboolean preferDark = FALSE;
  gchar* themeName = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name", &themeName, nullptr);
  bool dark =
      preferDark || (themeName && (g_str_has_suffix(themeName, "-dark") || g_str_has_suffix(themeName, ":dark")));
  g_free(themeName);
  return dark;
}

// Pango splits the setting into family, style and size, so "Cantarell 11" gives "Cantarell". No
// settings, no font name or no family yields an empty string.
std::string systemFontFamily() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return {};
  gchar* fontName = nullptr;
  g_object_get(settings, "gtk-font-name", &fontName, nullptr);
  std::string family;
  if (fontName) {
    PangoFontDescription* description = pango_font_description_from_string(fontName);
    if (const char* name = pango_font_description_get_family(description)) family = name;
    pango_font_description_free(description);
    g_free(fontName);
  }
  return family;
}

// The application is active when one of its other windows has the focus.
bool applicationActive(GtkWindow* except) {
  // Each item from the list model comes with its own reference, released after the check; the loop
  // stops at the first active window other than `except`.
  GListModel* toplevels = gtk_window_get_toplevels();
  guint count = g_list_model_get_n_items(toplevels);
  bool active = false;
  for (guint i = 0; i < count && !active; ++i) {
    auto* window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
    active = window != except && gtk_window_is_active(window);
    g_object_unref(window);
  }
  return active;
}

// The three readers return an empty string, 0 or false when the property is missing or has another
// type, and onScriptMessage relies on this to drop malformed messages.
std::string stringProperty(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string text;
  if (value && jsc_value_is_string(value)) {
    gchar* raw = jsc_value_to_string(value);
    text = raw;
    g_free(raw);
  }
  if (value) g_object_unref(value);
  return text;
}

double numberProperty(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  double number = value && jsc_value_is_number(value) ? jsc_value_to_double(value) : 0;
  if (value) g_object_unref(value);
  return number;
}

bool booleanProperty(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  bool result = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
  if (value) g_object_unref(value);
  return result;
}

}  // namespace

// Does all the GTK and WebKit work. The public class only posts to the UI thread, and each posted
// task holds a shared reference, so Impl outlives every queued call. One Impl may create and
// destroy several windows over its life.
class GtkUpdateWindow::Impl {
 public:
  Impl(AnswerCallback onAnswer, AppearanceQuery isDark) : onAnswer_(std::move(onAnswer)), isDark_(std::move(isDark)) {}

  void Show(const View& view, std::uint64_t serial);
  void UpdateProgress(double fraction, const std::string& message);
  void Close();

  GtkWindow* window() const { return window_; }
  WebKitWebView* page() const { return page_; }
  bool shown() const { return shown_; }

 private:
  void createWindow();
  void loadPage();
  void destroyWindow();
  void evaluate(const std::string& script);
  void applyAppearance();
  void applySize();
  void showWindow();
  void centre();
  void deliver(Answer answer);
  bool hasNotes() const { return !view_.notesMarkdown.empty(); }

  // These signal handlers get this Impl as user data; destroyWindow disconnects them by that data
  // before the objects go.
  static gboolean onCloseRequest(GtkWindow* window, Impl* self);
  static void onLoadChanged(WebKitWebView* page, WebKitLoadEvent event, Impl* self);
  static gboolean onDecidePolicy(WebKitWebView* page, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 Impl* self);
  static gboolean onContextMenu(WebKitWebView* page, WebKitContextMenu* menu, WebKitHitTestResult* hit, Impl* self);
  static void onWebProcessTerminated(WebKitWebView* page, WebKitWebProcessTerminationReason reason, Impl* self);
  static void onScriptMessage(WebKitUserContentManager* manager, JSCValue* message, Impl* self);
  static void onAppearanceChanged(GtkSettings* settings, GParamSpec* property, Impl* self);

  AnswerCallback onAnswer_;
  AppearanceQuery isDark_;

  // The last view shown, kept current by UpdateProgress so a reload or a stale-page render draws
  // the present state.
  View view_;
  std::uint64_t serial_ = 0;
  // True once an answer for serial_ has been delivered; it keeps onAnswer_ to one call per serial.
  bool answered_ = false;
  // The user closed the window after answering the view it showed; the next view is answered
  // "close" at once instead of reopening the window the user dismissed.
  bool closedAfterAnswer_ = false;

  GtkWindow* window_ = nullptr;  // owned by GTK's list of top-levels while open
  // A child of window_ with no reference of its own; it is cleared together with window_.
  WebKitWebView* page_ = nullptr;
  WebKitUserContentManager* contentManager_ = nullptr;
  // Handed to every script evaluation and cancelled in destroyWindow, so any evaluations still
  // pending end with the window.
  GCancellable* cancellable_ = nullptr;
  // Handler ids on the default GtkSettings, which outlives each window, so they must be
  // disconnected one by one.
  gulong settingsHandlers_[2] = {0, 0};
  bool pageLoadPending_ = false;  // our own load_html may pass the navigation policy
  bool loaded_ = false;
  bool pageStale_ = false;  // the view changed while the page was still loading
  // Set by the page's first size report for the current window; createWindow clears it, so a new
  // window waits for its own measurement.
  bool measured_ = false;
  double measuredWidth_ = 0;
  double measuredHeight_ = 0;
  // The content size last applied; centre places the window by it.
  ContentSize size_;
  bool shown_ = false;
  bool dark_ = false;
};

// Example: with view 5 shown, view 4 is logged and dropped. View 5 again replaces the view but
// keeps its answer state, and view 6 can be answered anew.
void GtkUpdateWindow::Impl::Show(const View& view, std::uint64_t serial) {
  if (serial < serial_) {
    lumeno::log::Printf("update window: ignoring view {} older than the shown view {}", serial, serial_);
    return;
  }
  // Showing the same serial again refreshes the view but keeps its one answer.
  if (serial != serial_) answered_ = false;
  view_ = view;
  serial_ = serial;
  // The view is still stored, so serial_ moves on and older views stay refused, but the answer
  // comes without opening a window.
  if (closedAfterAnswer_) {
    answered_ = true;
    deliver({.viewSerial = serial, .action = "close", .checkboxChecked = view.checkboxChecked});
    return;
  }
  // createWindow loads the page from view_, so nothing below is needed for a new window.
  if (!window_) {
    createWindow();
    return;
  }
  // The notes may have come or gone, so the size is recomputed. A page still loading is
  // re-rendered by onLoadChanged once it finishes.
  applyAppearance();
  applySize();
  if (loaded_) {
    evaluate(RenderScript(view_, serial_));
  } else {
    pageStale_ = true;
  }
}

// Without a window there is nothing to update and view_ stays as it was. Otherwise view_ takes the
// progress too, so a later reload draws it.
void GtkUpdateWindow::Impl::UpdateProgress(double fraction, const std::string& message) {
  if (!window_) return;
  view_.progress = Progress::Fraction;
  view_.fraction = fraction;
  view_.message = message;
  if (loaded_) {
    evaluate(ProgressScript(fraction, message));
  } else {
    pageStale_ = true;
  }
}

// Unlike the user closing the window, a close from the caller lets the next view open a window
// again. Without a window only the flag is cleared.
void GtkUpdateWindow::Impl::Close() {
  closedAfterAnswer_ = false;
  destroyWindow();
}

void GtkUpdateWindow::Impl::createWindow() {
  installWindowCss();
  window_ = GTK_WINDOW(gtk_window_new());
  gtk_window_set_title(window_, kWindowTitle);
  gtk_window_set_resizable(window_, FALSE);
  gtk_widget_add_css_class(GTK_WIDGET(window_), "update-window");
  g_signal_connect(window_, "close-request", G_CALLBACK(onCloseRequest), this);

  contentManager_ = webkit_user_content_manager_new();
  // Page messages reach onScriptMessage through the signal detailed with this handler name,
  // connected just below.
  webkit_user_content_manager_register_script_message_handler(contentManager_, kPageMessageHandler, nullptr);
  g_signal_connect(contentManager_, (std::string("script-message-received::") + kPageMessageHandler).c_str(),
                   G_CALLBACK(onScriptMessage), this);

  // No developer tools, script-opened windows or web storage for this page.
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_html5_local_storage(settings, FALSE);
  webkit_settings_set_enable_html5_database(settings, FALSE);
  // A page this small needs no GPU; software drawing saves memory in the web process.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The content manager can only be given at construction, so the web view is made with
  // g_object_new. It keeps its own reference to the settings, which is released next.
  page_ = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", contentManager_, "settings", settings, nullptr));
  g_object_unref(settings);
  g_signal_connect(page_, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(page_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(page_, "context-menu", G_CALLBACK(onContextMenu), this);
  g_signal_connect(page_, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
  gtk_window_set_child(window_, GTK_WIDGET(page_));

  // Both settings that gtkPrefersDark reads notify onAppearanceChanged, so an open window follows
  // a scheme change.
  if (GtkSettings* gtkSettings = gtk_settings_get_default()) {
    settingsHandlers_[0] = g_signal_connect(gtkSettings, "notify::gtk-application-prefer-dark-theme",
                                            G_CALLBACK(onAppearanceChanged), this);
    settingsHandlers_[1] =
        g_signal_connect(gtkSettings, "notify::gtk-theme-name", G_CALLBACK(onAppearanceChanged), this);
  }
  cancellable_ = g_cancellable_new();
  // A new window starts unshown and unmeasured at its initial size; showWindow waits for the
  // page's size report.
  measured_ = false;
  shown_ = false;
  size_ = InitialContentSize(hasNotes());
  gtk_widget_set_size_request(GTK_WIDGET(page_), size_.width, size_.height);
  gtk_window_set_default_size(window_, size_.width, size_.height);
  // Runs before loadPage so the page is generated in the current scheme; any stale flag set here
  // is cleared by loadPage.
  applyAppearance();
  loadPage();
}

// Also used to reload after the web process ends. The HTML is loaded without a base URI, and
// onDecidePolicy admits it as the one about:blank navigation while pageLoadPending_ holds. Scripts
// wait until loaded_ is set.
void GtkUpdateWindow::Impl::loadPage() {
  PageOptions options{
      .dark = dark_, .fontFamily = systemFontFamily(), .iconDataUri = IconDataUri(ExecutableDirectory())};
  loaded_ = false;
  pageStale_ = false;
  pageLoadPending_ = true;
  webkit_web_view_load_html(page_, PageHtml(view_, serial_, options).c_str(), nullptr);
}

// Order matters here. Pending evaluations are cancelled and every handler taking this Impl is
// disconnected before anything is freed, so no callback reaches a half-torn state. window_ is
// nulled before gtk_window_destroy. measured_ is left for createWindow to reset.
void GtkUpdateWindow::Impl::destroyWindow() {
  if (!window_) return;
  g_cancellable_cancel(cancellable_);
  g_clear_object(&cancellable_);
  GtkSettings* gtkSettings = gtk_settings_get_default();
  for (gulong& handler : settingsHandlers_) {
    if (handler && gtkSettings) g_signal_handler_disconnect(gtkSettings, handler);
    handler = 0;
  }
  g_signal_handlers_disconnect_by_data(contentManager_, this);
  g_signal_handlers_disconnect_by_data(page_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  webkit_user_content_manager_unregister_script_message_handler(contentManager_, kPageMessageHandler, nullptr);
  g_clear_object(&contentManager_);
  GtkWindow* window = std::exchange(window_, nullptr);
  page_ = nullptr;
  loaded_ = false;
  shown_ = false;
  gtk_window_destroy(window);
}

void GtkUpdateWindow::Impl::evaluate(const std::string& script) {
  // No callback is passed, so results and script errors are dropped; callers evaluate only once
  // loaded_ is set.
  webkit_web_view_evaluate_javascript(page_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      cancellable_, nullptr, nullptr);
}

// The window's CSS class and the web view's background are set on every call; the page only hears
// of a change. Example: the query turns true on a loaded page, so the dark class is added, the
// background becomes #1e1e1e and DarkScript(true) runs.
void GtkUpdateWindow::Impl::applyAppearance() {
  bool dark = isDark_ ? isDark_() : gtkPrefersDark();
  bool changed = dark != dark_;
  dark_ = dark;
  if (dark) {
    gtk_widget_add_css_class(GTK_WIDGET(window_), "dark");
  } else {
    gtk_widget_remove_css_class(GTK_WIDGET(window_), "dark");
  }
  GdkRGBA background;
  gdk_rgba_parse(&background, dark ? "#1e1e1e" : "#ffffff");
  webkit_web_view_set_background_color(page_, &background);
  if (changed && loaded_) evaluate(DarkScript(dark));
  // A page still loading was generated with the old scheme.
  if (changed && !loaded_) pageStale_ = true;
}

void GtkUpdateWindow::Impl::applySize() {
  // Until the page has measured itself the initial size stands. An unchanged size returns early,
  // so repeated size reports do not recentre the window.
  ContentSize wanted =
      measured_ ? FitContentSize(hasNotes(), measuredWidth_, measuredHeight_) : InitialContentSize(hasNotes());
  if (wanted == size_) return;
  size_ = wanted;
  gtk_widget_set_size_request(GTK_WIDGET(page_), size_.width, size_.height);
  // A non-resizable window keeps its last size as its default size and would not shrink.
  gtk_window_set_default_size(window_, size_.width, size_.height);
  if (shown_) centre();
}

// Runs once per window, after both the load has finished and a size report has arrived. Realizing
// first creates the surface that the X11 user time and centring need.
void GtkUpdateWindow::Impl::showWindow() {
  if (shown_ || !window_) return;
  shown_ = true;
  gtk_widget_realize(GTK_WIDGET(window_));
  // When another window of the application has focus, the update window may take it; otherwise it
  // appears without taking focus from another application.
  if (applicationActive(window_)) {
    gtk_window_present(window_);
  } else {
#ifdef GDK_WINDOWING_X11
    // A user time of 0 asks the window manager not to focus the window when it maps.
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_));
    if (GDK_IS_X11_SURFACE(surface)) gdk_x11_surface_set_user_time(surface, 0);
#endif
    gtk_widget_set_visible(GTK_WIDGET(window_), TRUE);
  }
  gtk_widget_grab_focus(GTK_WIDGET(page_));
  centre();
}

// GTK 4 leaves placement to the window manager; on X11 we ask it to centre the window on its
// monitor. Elsewhere the compositor places the window itself.
void GtkUpdateWindow::Impl::centre() {
#ifdef GDK_WINDOWING_X11
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_));
  if (!surface || !GDK_IS_X11_SURFACE(surface)) return;
  GdkDisplay* display = gdk_surface_get_display(surface);
  GdkMonitor* monitor = gdk_display_get_monitor_at_surface(display, surface);
  if (!monitor) return;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  // Example: a 1920-wide monitor at x 0 and a 620-wide content give x 650. Content wider than the
  // monitor gives a negative x, which the max pins to the monitor's left edge. size_ is the
  // content size, so decorations are not counted.
  int x = area.x + (area.width - size_.width) / 2;
  int y = area.y + (area.height - size_.height) / 2;
  XMoveWindow(gdk_x11_display_get_xdisplay(display), gdk_x11_surface_get_xid(surface), std::max(area.x, x),
              std::max(area.y, y));
#endif
}

void GtkUpdateWindow::Impl::deliver(Answer answer) {
  // With no callback, answers are dropped.
  if (onAnswer_) onAnswer_(answer);
}

// Closing an unanswered view answers it "close". Closing after an answer only records that fact,
// so Show answers the next view "close". The serial and checkbox are read before any state
// changes. Returning TRUE stops GTK's own close handling, because destroyWindow has already
// destroyed the window.
gboolean GtkUpdateWindow::Impl::onCloseRequest(GtkWindow*, Impl* self) {
  bool answer = !self->answered_;
  std::uint64_t serial = self->serial_;
  bool checked = self->view_.checkboxChecked;
  self->answered_ = true;
  self->closedAfterAnswer_ = !answer;
  self->destroyWindow();
  // Last, because the answer may lead straight to the next view.
  if (answer) self->deliver({.viewSerial = serial, .action = "close", .checkboxChecked = checked});
  return TRUE;
}

void GtkUpdateWindow::Impl::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, Impl* self) {
  // A committed load ends the one navigation the page may make; later navigations meet the refusal
  // in onDecidePolicy.
  if (event == WEBKIT_LOAD_COMMITTED) {
    self->pageLoadPending_ = false;
    return;
  }
  if (event != WEBKIT_LOAD_FINISHED) return;
  self->loaded_ = true;
  // Changes that arrived during the load are replayed: the scheme first, then the whole view.
  if (self->pageStale_) {
    self->pageStale_ = false;
    self->evaluate(DarkScript(self->dark_));
    self->evaluate(RenderScript(self->view_, self->serial_));
  }
  // The first size report usually comes before the load finishes; without one the window would
  // open at the wrong size and jump.
  if (self->measured_) self->showWindow();
}

gboolean GtkUpdateWindow::Impl::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                               WebKitPolicyDecisionType type, Impl* self) {
  // Response decisions keep WebKit's default; navigation and new-window requests are all decided
  // here.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string_view target = uri ? uri : "";
  // Only the page's own load_html passes: pending, of type other, and to about:blank.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && self->pageLoadPending_ &&
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER && target == "about:blank") {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // A link the user clicked that IsOpenableLink accepts opens outside the window. The page is
  // still refused the navigation, so it never leaves the generated document.
  if (webkit_navigation_action_is_user_gesture(action) && IsOpenableLink(target)) {
    gtk_show_uri(self->window_, uri, GDK_CURRENT_TIME);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean GtkUpdateWindow::Impl::onContextMenu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, Impl*) {
  // The page already refuses the menu outside the notes and the detail line; what remains may
  // only copy, never navigate, download or reload.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* entry = items; entry; entry = entry->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(entry->data);
    WebKitContextMenuAction stock = webkit_context_menu_item_get_stock_action(item);
    if (stock != WEBKIT_CONTEXT_MENU_ACTION_COPY && stock != WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD) {
      webkit_context_menu_remove(menu, item);
    }
  }
  g_list_free(items);
  // TRUE suppresses the menu when no copy entry is left.
  return webkit_context_menu_get_n_items(menu) == 0;
}

void GtkUpdateWindow::Impl::onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                                   Impl* self) {
  // An empty window could be neither answered nor read; draw the current view again.
  lumeno::log::Printf("update window: the web process ended (reason {}); reloading the page", static_cast<int>(reason));
  // measured_ and shown_ stay as they are, so a visible window keeps its place and size while the
  // page reloads from view_.
  self->loadPage();
}

void GtkUpdateWindow::Impl::onScriptMessage(WebKitUserContentManager*, JSCValue* message, Impl* self) {
  if (!jsc_value_is_object(message)) return;
  // There are two message kinds, size reports and answers; anything else is ignored.
  std::string type = stringProperty(message, "type");
  if (type == "size") {
    self->measured_ = true;
    self->measuredWidth_ = numberProperty(message, "width");
    self->measuredHeight_ = numberProperty(message, "height");
    self->applySize();
    // Whichever of the finished load and the first size report comes second shows the window;
    // showWindow returns early after the first time.
    if (self->loaded_) self->showWindow();
    return;
  }
  if (type != "answer") return;
  // The serial arrives as a string, which carries all 64 bits where a JS number would not beyond
  // 2^53. from_chars must consume it whole: "12" passes, while "12x", "-1" and an empty string are
  // refused.
  std::string serialText = stringProperty(message, "serial");
  std::uint64_t serial = 0;
  auto [end, error] = std::from_chars(serialText.data(), serialText.data() + serialText.size(), serial);
  if (error != std::errc() || end != serialText.data() + serialText.size()) return;
  // Only the first answer to the view on screen counts, and only with one of its enabled buttons.
  if (serial != self->serial_ || self->answered_) return;
  std::string action = stringProperty(message, "action");
  bool known = false;
  // An action counts only if an enabled button of the current view carries it. A disabled button
  // or an unknown action is dropped and no answer is recorded.
  for (const ViewButton& button : self->view_.buttons) known = known || (button.enabled && button.action == action);
  if (!known) return;
  self->answered_ = true;
  // A missing or non-boolean checked property counts as unchecked.
  self->deliver({.viewSerial = serial, .action = action, .checkboxChecked = booleanProperty(message, "checked")});
}

void GtkUpdateWindow::Impl::onAppearanceChanged(GtkSettings*, GParamSpec*, Impl* self) { self->applyAppearance(); }

// Held by shared_ptr so that posted tasks can keep Impl alive after this object is gone.
GtkUpdateWindow::GtkUpdateWindow(AnswerCallback onAnswer, AppearanceQuery isDark)
    : impl_(std::make_shared<Impl>(std::move(onAnswer), std::move(isDark))) {}

GtkUpdateWindow::~GtkUpdateWindow() {
  // The last reference goes on the UI thread, after the window is gone.
  uithread::Post([impl = std::move(impl_)] { impl->Close(); });
}

void GtkUpdateWindow::Show(const View& view, std::uint64_t serial) {
  // The view is copied into the task, because the caller's object may be gone before the UI thread
  // runs it.
  uithread::Post([impl = impl_, view, serial] { impl->Show(view, serial); });
}

void GtkUpdateWindow::UpdateProgress(double fraction, const std::string& message) {
  uithread::Post([impl = impl_, fraction, message] { impl->UpdateProgress(fraction, message); });
}

void GtkUpdateWindow::Close() {
  uithread::Post([impl = impl_] { impl->Close(); });
}

// These three read Impl directly, without posting.
GtkWindow* GtkUpdateWindow::NativeWindow() const { return impl_->window(); }
WebKitWebView* GtkUpdateWindow::PageView() const { return impl_->page(); }
bool GtkUpdateWindow::IsShown() const { return impl_->shown(); }

std::unique_ptr<UpdateWindow> MakeUpdateWindow(AnswerCallback onAnswer, AppearanceQuery isDark) {
  return std::make_unique<GtkUpdateWindow>(std::move(onAnswer), std::move(isDark));
}

}  // namespace update
