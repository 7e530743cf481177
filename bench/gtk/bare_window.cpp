// The baseline of the start-up benchmark: a bare libadwaita window with one label, printing
// "FIRST_FRAME" once its first frame has been painted, then idling until it is ended.
#include <adwaita.h>

#include <cstdio>

namespace {

void onAfterPaint(GdkFrameClock* clock, gpointer) {
  std::printf("FIRST_FRAME\n");
  std::fflush(stdout);
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(onAfterPaint), nullptr);
}

void onActivate(GtkApplication* application) {
  GtkWidget* window = adw_application_window_new(application);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 1000, 760);
  adw_application_window_set_content(ADW_APPLICATION_WINDOW(window), gtk_label_new("组件示例"));
  gtk_widget_realize(window);
  g_signal_connect(gtk_widget_get_frame_clock(window), "after-paint", G_CALLBACK(onAfterPaint),
                   nullptr);
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main() {
  AdwApplication* application = adw_application_new("com.lumeno.bare", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(onActivate), nullptr);
  int status = g_application_run(G_APPLICATION(application), 0, nullptr);
  g_object_unref(application);
  return status;
}
