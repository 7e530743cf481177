// A stand-in is a bare GtkWidget subclass (role fixed at construction, so a role change makes a new
// one); the interactive kind adds the "click" action, which AT-SPI lists as action 0. Stand-ins
// are placed through the overlay's get-child-position like the hosted widgets; GTK is touched
// only for what changed, so a frame that moves nothing costs a walk of the records.
#include "platform/gtk/accessible_proxies.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/signal.h"

namespace {

// Instance layout with the GtkWidget first, so a widget pointer casts to it. `owner` is cleared on
// removal so later signals stop at the widget. `id` names the element, and `area` is the rectangle
// handed to the overlay.
struct LumenoAccessibleProxy {
  GtkWidget parent;
  gtkp::AccessibleProxies* owner;
  ui::Id id;
  GdkRectangle area;
};
struct LumenoAccessibleProxyClass {
  GtkWidgetClass parent;
};
// Adds no fields; the subclass exists so that its class_init can install the click action.
struct LumenoActionProxy {
  LumenoAccessibleProxy parent;
};
struct LumenoActionProxyClass {
  LumenoAccessibleProxyClass parent;
};

G_DEFINE_TYPE(LumenoAccessibleProxy, lumeno_accessible_proxy, GTK_TYPE_WIDGET)
G_DEFINE_TYPE(LumenoActionProxy, lumeno_action_proxy, lumeno_accessible_proxy_get_type())

LumenoAccessibleProxy* proxyOf(GtkWidget* widget) { return reinterpret_cast<LumenoAccessibleProxy*>(widget); }

// The toolkit keeps its own focus; assistive technology must hear where it went.
void lumeno_accessible_proxy_state_flags_changed(GtkWidget* widget, GtkStateFlags previous) {
  // Chains up first so GTK's own handling runs. Only a gain of focus is reported, and only while
  // the widget is still attached to its owner.
  GTK_WIDGET_CLASS(lumeno_accessible_proxy_parent_class)->state_flags_changed(widget, previous);
  bool focused = gtk_widget_get_state_flags(widget) & GTK_STATE_FLAG_FOCUSED;
  bool wasFocused = previous & GTK_STATE_FLAG_FOCUSED;
  LumenoAccessibleProxy* proxy = proxyOf(widget);
  if (focused && !wasFocused && proxy->owner) proxy->owner->Focused(proxy->id);
}

void lumeno_accessible_proxy_class_init(LumenoAccessibleProxyClass* klass) {
  auto* widgetClass = GTK_WIDGET_CLASS(klass);
  widgetClass->state_flags_changed = lumeno_accessible_proxy_state_flags_changed;
  // A name of its own keeps theme rules for plain widgets (focus outlines) off it.
  gtk_widget_class_set_css_name(widgetClass, "lumeno-accessible");
}

void lumeno_accessible_proxy_init(LumenoAccessibleProxy* proxy) {
  proxy->owner = nullptr;
  proxy->id = 0;
  // Starts at 1x1 until Update places it; areaOf also never yields less than 1 in width or height.
  proxy->area = {0, 0, 1, 1};
  // Pointer input passes through to the drawing underneath; Update turns focusability on per
  // element.
  gtk_widget_set_can_target(GTK_WIDGET(proxy), false);
  gtk_widget_set_focusable(GTK_WIDGET(proxy), false);
}

void activateClick(GtkWidget* widget, const char*, GVariant*) {
  LumenoAccessibleProxy* proxy = proxyOf(widget);
  // The accessibility click action reaches the sink as an activation of the element. It is ignored
  // once the proxy has been detached.
  if (proxy->owner) proxy->owner->Activated(proxy->id);
}

void lumeno_action_proxy_class_init(LumenoActionProxyClass* klass) {
  gtk_widget_class_install_action(GTK_WIDGET_CLASS(klass), "click", nullptr, activateClick);
}

void lumeno_action_proxy_init(LumenoActionProxy*) {}

// GTK 4.8 has no toggle button role: a toggle is a button carrying the "pressed" state.
GtkAccessibleRole gtkRoleOf(ui::Role role) {
  // Roles without a case, ToggleButton among them, map to the button role.
  switch (role) {
    case ui::Role::Tab: return GTK_ACCESSIBLE_ROLE_TAB;
    case ui::Role::ListItem: return GTK_ACCESSIBLE_ROLE_LIST_ITEM;
    case ui::Role::ComboBox: return GTK_ACCESSIBLE_ROLE_COMBO_BOX;
    case ui::Role::CheckBox: return GTK_ACCESSIBLE_ROLE_CHECKBOX;
    case ui::Role::Text: return GTK_ACCESSIBLE_ROLE_LABEL;
    case ui::Role::Heading: return GTK_ACCESSIBLE_ROLE_HEADING;
    case ui::Role::Image: return GTK_ACCESSIBLE_ROLE_IMG;
    default: return GTK_ACCESSIBLE_ROLE_BUTTON;
  }
}

// These roles get the plain type with no click action; every other role gets the action subclass.
bool readOnly(ui::Role role) { return role == ui::Role::Text || role == ui::Role::Heading || role == ui::Role::Image; }

void setBooleanState(GtkAccessible* accessible, GtkAccessibleState which, std::optional<bool> value) {
  // An empty optional resets the state, so it is dropped rather than reported as false.
  if (value) {
    gtk_accessible_update_state(accessible, which, gboolean(*value), -1);
  } else {
    gtk_accessible_reset_state(accessible, which);
  }
}

void setTristate(GtkAccessible* accessible, GtkAccessibleState which, std::optional<bool> value) {
  if (value) {
    gtk_accessible_update_state(accessible, which,
                                *value ? GTK_ACCESSIBLE_TRISTATE_TRUE : GTK_ACCESSIBLE_TRISTATE_FALSE, -1);
  } else {
    gtk_accessible_reset_state(accessible, which);
  }
}

GdkRectangle areaOf(const ui::Rect& rect) {
  int x = int(std::lround(rect.x)), y = int(std::lround(rect.y));
  // Edges are rounded separately: x from 10.4 to 20.6 gives x 10 and width 11. An empty rect still
  // gets 1x1.
  return {x, y, std::max(1, int(std::lround(rect.Right())) - x), std::max(1, int(std::lround(rect.Bottom())) - y)};
}

}  // namespace

namespace gtkp {

bool IsAccessibleProxy(GtkWidget* widget) {
  // The type check also accepts the action subclass.
  return widget != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(widget, lumeno_accessible_proxy_get_type());
}

// What was last written to GTK for one element, compared each frame so that only changes are
// pushed. `generation` tells whether the element appeared in the latest Update.
struct AccessibleProxies::Proxy {
  GtkWidget* widget = nullptr;  // owned by the overlay
  ui::Role role = ui::Role::None;
  std::string name, description;
  ui::AccessibleState state;
  bool focusable = false;
  std::uint64_t generation = 0;
};

AccessibleProxies::AccessibleProxies(GtkOverlay* overlay, GtkWidget* fallback, InputSink sink)
    : overlay_(overlay), fallback_(fallback), sink_(std::move(sink)) {
  // The overlay asks this object where each child goes; see onGetChildPosition.
  Connect<&AccessibleProxies::onGetChildPosition>(overlay_, "get-child-position", this);
}

AccessibleProxies::~AccessibleProxies() {
  // Signals are disconnected first so the overlay cannot call back during teardown. Ids are copied
  // out first because remove erases map entries.
  g_signal_handlers_disconnect_by_data(overlay_, this);
  std::vector<ui::Id> ids;
  for (const auto& [id, proxy] : proxies_) ids.push_back(id);
  for (ui::Id id : ids) remove(id);
}

GtkWidget* AccessibleProxies::ProxyFor(ui::Id id) const {
  auto found = proxies_.find(id);
  return found == proxies_.end() ? nullptr : found->second->widget;
}

void AccessibleProxies::Activated(ui::Id id) { sink_(ui::ElementActivated{id}); }
void AccessibleProxies::Focused(ui::Id id) { sink_(ui::ElementFocused{id}); }

GtkWidget* AccessibleProxies::create(const ui::ElementRecord& element) {
  // The role fixes the GType here, which is why Update re-creates a proxy whose role changed.
  GType type = readOnly(element.role) ? lumeno_accessible_proxy_get_type() : lumeno_action_proxy_get_type();
  GtkWidget* widget = GTK_WIDGET(g_object_new(type, "accessible-role", gtkRoleOf(element.role), nullptr));
  LumenoAccessibleProxy* proxy = proxyOf(widget);
  proxy->owner = this;
  proxy->id = element.id;
  // The overlay holds the widget; the record keeps only the pointer.
  gtk_overlay_add_overlay(overlay_, widget);
  auto record = std::make_unique<Proxy>();
  record->widget = widget;
  record->role = element.role;
  proxies_[element.id] = std::move(record);
  return widget;
}

void AccessibleProxies::remove(ui::Id id) {
  auto found = proxies_.find(id);
  if (found == proxies_.end()) return;
  std::unique_ptr<Proxy> record = std::move(found->second);
  proxies_.erase(found);
  // Keys must keep reaching the drawing when the element holding the focus goes.
  if (gtk_widget_has_focus(record->widget)) gtk_widget_grab_focus(fallback_);
  // Detached before removal, so any signal the widget still receives no longer reaches this
  // object.
  proxyOf(record->widget)->owner = nullptr;
  gtk_overlay_remove_overlay(overlay_, record->widget);
}

void AccessibleProxies::Update(std::span<const ui::ElementRecord> elements) {
  // Each frame gets a new number; records not stamped with it by the end of the loop are stale.
  ++generation_;
  bool moved = false;
  GtkWidget* previous = fallback_;
  for (const ui::ElementRecord& element : elements) {
    // Elements without a role get no proxy widget.
    if (element.role == ui::Role::None) continue;
    auto found = proxies_.find(element.id);
    // A role cannot change on an existing widget, so the old proxy is removed and a new one is
    // built below.
    if (found != proxies_.end() && found->second->role != element.role) {
      remove(element.id);
      found = proxies_.end();
    }
    GtkWidget* widget = found != proxies_.end() ? found->second->widget : create(element);
    // Valid either way: the entry was found, or create has just inserted it.
    Proxy& record = *proxies_[element.id];
    record.generation = generation_;
    auto* accessible = GTK_ACCESSIBLE(widget);
    if (record.name != element.name) {
      record.name = element.name;
      gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL, record.name.c_str(), -1);
    }
    // A tooltip that says more than the name (a card's description) is read after it.
    std::string_view description = element.tooltip != element.name ? element.tooltip : std::string_view();
    if (record.description != description) {
      record.description = description;
      gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, record.description.c_str(), -1);
    }
    // All four states are rewritten together whenever any one of them differs from the last frame.
    if (!(record.state == element.state)) {
      record.state = element.state;
      setBooleanState(accessible, GTK_ACCESSIBLE_STATE_SELECTED, element.state.selected);
      setBooleanState(accessible, GTK_ACCESSIBLE_STATE_EXPANDED, element.state.expanded);
      // A toggle button reports "pressed" and every other role reports "checked", which matches
      // gtkRoleOf turning toggles into buttons.
      setTristate(accessible,
                  element.role == ui::Role::ToggleButton ? GTK_ACCESSIBLE_STATE_PRESSED : GTK_ACCESSIBLE_STATE_CHECKED,
                  element.state.checked);
      gtk_accessible_update_state(accessible, GTK_ACCESSIBLE_STATE_DISABLED, gboolean(element.state.disabled), -1);
    }
    if (record.focusable != element.focusable) {
      record.focusable = element.focusable;
      gtk_widget_set_focusable(widget, element.focusable);
    }
    // Changes are only noted here; one reallocation after the loop places every proxy that moved.
    GdkRectangle area = areaOf(element.visible);
    GdkRectangle& placed = proxyOf(widget)->area;
    if (area.x != placed.x || area.y != placed.y || area.width != placed.width || area.height != placed.height) {
      placed = area;
      moved = true;
    }
    // Reading order is the order of the overlay's children.
    if (gtk_widget_get_prev_sibling(widget) != previous) {
      gtk_widget_insert_after(widget, GTK_WIDGET(overlay_), previous);
    }
    previous = widget;
  }
  // Collected first, because remove erases from the map being walked.
  std::vector<ui::Id> stale;
  for (const auto& [id, record] : proxies_) {
    if (record->generation != generation_) stale.push_back(id);
  }
  for (ui::Id id : stale) remove(id);
  if (moved) gtk_widget_queue_allocate(GTK_WIDGET(overlay_));
}

gboolean AccessibleProxies::onGetChildPosition(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation) {
  // Returning false leaves the overlay's other children to other handlers of the signal.
  if (!IsAccessibleProxy(child)) return false;
  *allocation = proxyOf(child)->area;
  return true;
}

}  // namespace gtkp
