/* Preloaded into the program by a test: answers the web engine's "clear browsing data" call at
 * once with success and clears nothing, so the test can show that the previous run's data would
 * otherwise reach the page. */
#include <gio/gio.h>

void webkit_website_data_manager_clear(gpointer manager, int types, gint64 timespan, GCancellable* cancellable,
                                       GAsyncReadyCallback callback, gpointer userData) {
  (void)types;
  (void)timespan;
  GTask* task = g_task_new(manager, cancellable, callback, userData);
  g_task_return_boolean(task, TRUE);
  g_object_unref(task);
}

gboolean webkit_website_data_manager_clear_finish(gpointer manager, GAsyncResult* result, GError** error) {
  (void)manager;
  return g_task_propagate_boolean(G_TASK(result), error);
}
