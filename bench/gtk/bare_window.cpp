// The baseline of the start-up benchmarks: a bare libadwaita window with one label (the first
// argument, "组件示例" without one), printing "FIRST_FRAME" once its first frame has been
// painted, then idling until it is ended. Given the monotonic time of its start in milliseconds
// as a second argument, it first prints how long it took to reach main
// ("STEP process_start_and_linking <ms>").
#include <adwaita.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void onAfterPaint(GdkFrameClock* clock, gpointer) {
  std::printf("FIRST_FRAME\n");
  std::fflush(stdout);
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(onAfterPaint), nullptr);
}

const char* label = "组件示例";

void onActivate(GtkApplication* application) {
  GtkWidget* window = adw_application_window_new(application);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 1000, 760);
  adw_application_window_set_content(ADW_APPLICATION_WINDOW(window), gtk_label_new(label));
  gtk_widget_realize(window);
  g_signal_connect(gtk_widget_get_frame_clock(window), "after-paint", G_CALLBACK(onAfterPaint), nullptr);
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("STEP process_start_and_linking %.2f\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6 - std::atof(argv[2]));
    std::fflush(stdout);
  }
  if (argc > 1) label = argv[1];
  AdwApplication* application = adw_application_new("com.lumeno.bare", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(onActivate), nullptr);
  int status = g_application_run(G_APPLICATION(application), 0, nullptr);
  g_object_unref(application);
  return status;
}
