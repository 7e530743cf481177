/* Preloaded into the product by the start-up benchmark: answers the web engine's "clear browsing
 * data" call at once with success, without reaching the engine's network process, so that the
 * benchmark can show what the clearing at start costs. */
#include <gio/gio.h>

void webkit_website_data_manager_clear(gpointer manager, int types, gint64 timespan,
                                       GCancellable* cancellable, GAsyncReadyCallback callback,
                                       gpointer userData) {
  (void)types;
  (void)timespan;
  GTask* task = g_task_new(manager, cancellable, callback, userData);
  g_task_return_boolean(task, TRUE);
  g_object_unref(task);
}

gboolean webkit_website_data_manager_clear_finish(gpointer manager, GAsyncResult* result,
                                                  GError** error) {
  (void)manager;
  return g_task_propagate_boolean(G_TASK(result), error);
}
