// One running instance: ownership of the application id on the session bus, the lock file
// beside the configuration for when there is no bus, and the dialog asked before the loop runs.
#include <adwaita.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log.h"
#include "platform/gtk/application.h"

namespace gtkp {

lumeno::Result<Instance> Application::Register(const std::string& lockPath) {
  GApplication* application = G_APPLICATION(application_);
  // GTK publishes the accessibility tree under the application's object path on the session
  // bus. Without that bus there is no such path, and GTK crashes when it finds an accessibility
  // bus on the display anyway (one started for another program): it stays off then.
  g_autoptr(GDBusConnection) session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (session == nullptr) g_setenv("GTK_A11Y", "none", FALSE);
  g_application_set_flags(application, G_APPLICATION_DEFAULT_FLAGS);
  g_autoptr(GError) error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    return lumeno::Fail(std::string("注册应用失败: ") + error->message);
  }
  if (g_application_get_is_remote(application)) {
    // The running instance shows its main window; the message must leave before we exit.
    g_application_activate(application);
    if (session != nullptr) g_dbus_connection_flush_sync(session, nullptr, nullptr);
    return Instance::Forwarded;
  }
  unique_ = true;

  // Without a session bus every process registers as the first: the lock decides, so two
  // processes never both write the configuration.
  g_autofree char* folder = g_path_get_dirname(lockPath.c_str());
  g_mkdir_with_parents(folder, 0755);
  int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // An existing lock file in a folder we may not write still locks.
  if (descriptor < 0) descriptor = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    // No lock file can be made where the configuration lives, so no configuration can be
    // written there either: running unlocked risks nothing.
    lumeno::log::Printf("无法创建实例锁 {}: {}", lockPath, std::strerror(errno));
    return Instance::First;
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    int code = errno;
    ::close(descriptor);
    if (code == EWOULDBLOCK) return Instance::Locked;
    lumeno::log::Printf("无法锁定 {}: {}", lockPath, std::strerror(code));
    return Instance::First;
  }
  lockDescriptor_ = descriptor;
  return Instance::First;
}

void Application::releaseInstance() {
  if (lockDescriptor_ >= 0) {
    ::close(lockDescriptor_);
    lockDescriptor_ = -1;
  }
  if (!unique_) return;
  unique_ = false;
  // GLib keeps the bus name until the application object is freed; a relaunched program must
  // find it free, or it would hand itself over to this ending one.
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(application_));
  if (bus == nullptr) return;
  g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", LUMENO_APP_ID), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
}

int Application::AskBeforeRun(const std::string& title, const std::string& text,
                              const std::vector<std::string>& buttons, int defaultButton, int cancelButton) {
  // Registering starts GTK; Register has usually done it already.
  if (!g_application_get_is_registered(G_APPLICATION(application_))) {
    g_application_register(G_APPLICATION(application_), nullptr, nullptr);
  }
  GtkWidget* dialog = adw_message_dialog_new(nullptr, title.c_str(), text.c_str());
  // The heading is also the window's title, which window lists and tests see.
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_icon_name(GTK_WINDOW(dialog), LUMENO_APP_ID);
  auto* message = ADW_MESSAGE_DIALOG(dialog);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    adw_message_dialog_add_response(message, std::to_string(i).c_str(), buttons[i].c_str());
  }
  adw_message_dialog_set_default_response(message, std::to_string(defaultButton).c_str());
  adw_message_dialog_set_close_response(message, std::to_string(cancelButton).c_str());

  struct Wait {
    GMainLoop* loop;
    int answer;
  } wait{g_main_loop_new(nullptr, FALSE), cancelButton};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](AdwMessageDialog*, const char* response, Wait* wait) {
                     wait->answer = std::atoi(response);
                     g_main_loop_quit(wait->loop);
                   }),
                   &wait);
  // The dialog closes itself after its response; the reference keeps it valid until then.
  g_object_ref(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  g_main_loop_run(wait.loop);
  // Destroying answers once more (the close response): nobody waits for that one.
  g_signal_handlers_disconnect_by_data(dialog, &wait);
  g_main_loop_unref(wait.loop);
  gtk_window_destroy(GTK_WINDOW(dialog));
  g_object_unref(dialog);
  while (g_main_context_iteration(nullptr, FALSE)) {}
  return wait.answer;
}

}  // namespace gtkp
