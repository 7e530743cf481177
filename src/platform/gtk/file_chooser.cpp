/*
 * Shows a modal native chooser, filtered for .json files or any file, and reports the result
 * without blocking. ShowFileChooser builds and shows the chooser and hands `done` to a heap
 * Pending. onResponse runs on the chooser's response signal: it turns the accepted file into a
 * local path, frees the Pending, drops the chooser and then calls `done`.
 */
#include "platform/gtk/file_chooser.h"

namespace gtkp {
namespace {

// Carries the callback across the signal, since the handler receives only a raw pointer.
struct Pending {
  std::function<void(std::optional<std::string>)> done;
};

void onResponse(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
    if (file != nullptr) {
      g_autofree char* local = g_file_get_path(file);
      // A file with no local path, where g_file_get_path returns null, counts as no choice, so
      // `done` receives an empty optional.
      if (local != nullptr) path = local;
      g_object_unref(file);
    }
  }
  auto done = std::move(pending->done);
  delete pending;
  // The chooser holds the last reference taken in ShowFileChooser.
  g_object_unref(dialog);
  // `done` runs only after the Pending and the chooser are released, so it may open another
  // chooser.
  if (done) done(std::move(path));
}

}  // namespace

void ShowFileChooser(GtkWindow* parent, const FileChooserOptions& options,
                     std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      options.title.c_str(), parent, options.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      options.save ? "保存(_S)" : "打开(_O)", "取消(_C)");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  if (options.save && !options.suggestedName.empty()) {
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), options.suggestedName.c_str());
  }
  GtkFileFilter* json = gtk_file_filter_new();
  gtk_file_filter_set_name(json, "项目列表 (*.json)");
  gtk_file_filter_add_pattern(json, "*.json");
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), json);
  g_object_unref(json);
  GtkFileFilter* all = gtk_file_filter_new();
  gtk_file_filter_set_name(all, "所有文件");
  gtk_file_filter_add_pattern(all, "*");
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), all);
  g_object_unref(all);
  g_signal_connect(chooser, "response", G_CALLBACK(onResponse), new Pending{std::move(done)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace gtkp
