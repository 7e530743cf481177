// <input type=file> through the system's file chooser. GtkFileChooserNative uses the desktop
// portal where one runs, so the user gets the desktop's own chooser.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/web/page_requests.h"

namespace web {
namespace {

// Answers the page's request once: the chosen local paths on accept, a cancel otherwise. It then
// drops the request reference taken at connection and the chooser's own reference.
void onChosen(GtkNativeDialog* chooser, int response, gpointer data) {
  auto* request = static_cast<WebKitFileChooserRequest*>(data);
  if (response == GTK_RESPONSE_ACCEPT) {
    GListModel* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(chooser));
    std::vector<std::string> paths;
    for (guint i = 0; i < g_list_model_get_n_items(files); ++i) {
      g_autoptr(GFile) file = G_FILE(g_list_model_get_item(files, i));
      g_autofree char* path = g_file_get_path(file);
      // A file with no local path (g_file_get_path gives null) is skipped.
      if (path != nullptr) paths.emplace_back(path);
    }
    g_object_unref(files);
    std::vector<const char*> list;
    // `list` points into `paths`, which stays alive until after select_files; WebKit needs the
    // null ending.
    for (const std::string& path : paths) list.push_back(path.c_str());
    list.push_back(nullptr);
    // When none of the chosen files had a local path, the request is cancelled rather than
    // answered with an empty list.
    if (paths.empty())
      webkit_file_chooser_request_cancel(request);
    else
      webkit_file_chooser_request_select_files(request, list.data());
  } else {
    webkit_file_chooser_request_cancel(request);
  }
  g_object_unref(request);
  g_object_unref(chooser);
}

gboolean onRunFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer) {
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
  // The chooser gets a parent only when the view sits in a GtkWindow; otherwise it opens without
  // one.
  GtkWindow* parent = root != nullptr && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
  bool multiple = webkit_file_chooser_request_get_select_multiple(request);
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new("选择要上传的文件", parent, GTK_FILE_CHOOSER_ACTION_OPEN, "上传", "取消");
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), multiple);
  // The page's accept list comes first; every file stays reachable, as in any browser.
  if (GtkFileFilter* accepted = webkit_file_chooser_request_get_mime_types_filter(request)) {
    gtk_file_filter_set_name(accepted, "网页接受的文件");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), accepted);
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, "所有文件");
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), all);
    g_object_unref(all);
    // The page's filter is selected only after both are added, so it is the active one when the
    // chooser opens.
    gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), accepted);
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  // The extra reference keeps the request alive until onChosen runs, which releases it.
  g_signal_connect(chooser, "response", G_CALLBACK(&onChosen), g_object_ref(request));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  // TRUE tells WebKit the request is handled here, so it shows no chooser of its own.
  return TRUE;
}

}  // namespace

// The handler does not read `core`, which is passed as user data.
void ConnectUploadSignals(WebKitView::Core& core) {
  g_signal_connect(core.view, "run-file-chooser", G_CALLBACK(&onRunFileChooser), &core);
}

}  // namespace web
