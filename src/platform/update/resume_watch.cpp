// System resume through GDBus.
#include "platform/update/resume_watch.h"

#include <gio/gio.h>

#include "core/log.h"

namespace update {
namespace {

void onPrepareForSleep(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                       gpointer user) {
  // Signals of another shape are ignored rather than read with a mismatched format.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean sleeping = FALSE;
  g_variant_get(parameters, "(b)", &sleeping);
  // A true value announces sleep. Only the false that follows waking calls back.
  if (sleeping) return;
  // user is the address of onResume_ given at subscription, so the member must stay alive until
  // Stop unsubscribes.
  auto& onResume = *static_cast<std::function<void()>*>(user);
  if (onResume) onResume();
}

}  // namespace

void ResumeWatch::Start(std::function<void()> onResume) {
  // Stopping first drops any earlier subscription and bus reference before onResume_ is replaced
  // beneath it.
  Stop();
  onResume_ = std::move(onResume);
  g_autoptr(GError) error = nullptr;
  bus_ = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (!bus_) {
    // Without a system bus the schedule simply is not recomputed after sleep.
    lumeno::log::Printf("watching for system resume: {}", error ? error->message : "no system bus");
    return;
  }
  subscription_ = g_dbus_connection_signal_subscribe(bus_, "org.freedesktop.login1", "org.freedesktop.login1.Manager",
                                                     "PrepareForSleep", "/org/freedesktop/login1", nullptr,
                                                     G_DBUS_SIGNAL_FLAGS_NONE, onPrepareForSleep, &onResume_, nullptr);
}

void ResumeWatch::Stop() {
  // A subscription id of 0 means nothing is subscribed.
  if (bus_ && subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
  subscription_ = 0;
  if (bus_) g_object_unref(bus_);
  bus_ = nullptr;
}

}  // namespace update
