/*
 * Shows one DownloadList in a GTK popover and keeps the web windows' "下载" title-strip buttons up
 * to date. showPopover builds a single popover at a time and records it in the file-wide
 * `current`. refresh fills that popover: when the ids or states of the downloads change, it
 * rebuilds every row; otherwise it only updates the status text and progress bars of the rows it
 * already has. listen registers one OnChanged handler, which refreshes the open popover and every
 * tracked strip button. Closing a popover frees its record and unparents the widget on the next
 * idle.
 */
#include "shell/gtk/downloads_popover.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/log.h"

namespace shell {
namespace {

// These are the widgets of one row that change with progress. `progress` stays null unless the
// download was running when the row was built.
struct Row {
  GtkWidget* status = nullptr;
  GtkWidget* progress = nullptr;
};

// The open popover and what its rows show.
struct Open {
  GtkWidget* popover = nullptr;
  GtkWidget* list = nullptr;
  appstate::DownloadList* downloads = nullptr;
  std::string shape;  // ids and states the rows were built for
  // Keyed by download id, and cleared on every rebuild, so it holds only rows that are in the list
  // now.
  std::map<std::uint64_t, Row> rows;
};

// The single open popover's record, or null. showPopover sets it and onClosed deletes it.
Open* current = nullptr;

void openUri(const std::string& uri, const char* what) {
  // If the launch fails, the log line falls back to "没有可用的程序" when GLib gave no error object.
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error))
    lumeno::log::Printf("{}失败: {}", what, error != nullptr ? error->message : "没有可用的程序");
}

// Turns a local path into a file URI for g_app_info_launch_default_for_uri. The C string is freed
// by g_autofree after being copied into the returned std::string.
std::string uriOf(const std::string& path) {
  g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
  g_autofree char* uri = g_file_get_uri(file);
  return uri;
}

GtkWidget* button(const char* label, std::function<void()> action) {
  GtkWidget* widget = gtk_button_new_with_label(label);
  // The callback lives on the heap and is deleted by the closure's destroy notify, so it lasts
  // exactly as long as the signal connection.
  auto* held = new std::function<void()>(std::move(action));
  g_signal_connect_data(
      widget, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); }),
      held, [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }, GConnectFlags(0));
  return widget;
}

// The shape changes when a download is added, removed, reordered or changes state, but not when
// bytes arrive. For example, ids 3 and 4 give "3:<state>;4:<state>;".
std::string shapeOf(const appstate::DownloadList& downloads) {
  std::string shape;
  for (const auto& d : downloads.Items()) shape += std::to_string(d.id) + ":" + std::to_string(int(d.state)) + ";";
  return shape;
}

void fillRow(Row& row, const appstate::Download& download) {
  gtk_label_set_text(GTK_LABEL(row.status), appstate::DownloadStatus(download).c_str());
  if (row.progress != nullptr) {
    // With a known total, 250 of 1000 bytes gives a fraction of 0.25. With a total of 0, the bar
    // pulses instead of showing a fraction.
    double fraction = download.total > 0 ? double(download.received) / double(download.total) : 0;
    if (download.total > 0)
      gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(row.progress), fraction);
    else
      gtk_progress_bar_pulse(GTK_PROGRESS_BAR(row.progress));
  }
}

GtkWidget* buildRow(Open& open, const appstate::Download& download) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_widget_set_margin_top(box, 6);
  gtk_widget_set_margin_bottom(box, 6);
  GtkWidget* name = gtk_label_new(download.name.c_str());
  gtk_label_set_xalign(GTK_LABEL(name), 0);
  gtk_label_set_ellipsize(GTK_LABEL(name), PANGO_ELLIPSIZE_MIDDLE);
  gtk_widget_add_css_class(name, "heading");
  gtk_box_append(GTK_BOX(box), name);

  Row row;
  row.status = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(row.status), 0);
  gtk_label_set_ellipsize(GTK_LABEL(row.status), PANGO_ELLIPSIZE_END);
  gtk_widget_add_css_class(row.status, "dim-label");
  gtk_box_append(GTK_BOX(box), row.status);
  // Only running downloads get a bar. A later change of state changes the shape, so the row is
  // rebuilt without one.
  if (download.state == appstate::DownloadState::Running) {
    row.progress = gtk_progress_bar_new();
    gtk_box_append(GTK_BOX(box), row.progress);
  }

  GtkWidget* actions = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  // The cancel button captures the list and the id, not the Download, and looks the item up at
  // click time, because by then it may have moved or be gone.
  std::uint64_t id = download.id;
  appstate::DownloadList* downloads = open.downloads;
  if (download.state == appstate::DownloadState::Done) {
    std::string path = download.path;
    gtk_box_append(GTK_BOX(actions), button("打开", [path] { openUri(uriOf(path), "打开文件"); }));
    // The folder button opens the parent directory of the finished file.
    std::string folder = std::filesystem::path(path).parent_path().string();
    gtk_box_append(GTK_BOX(actions), button("打开所在文件夹", [folder] { openUri(uriOf(folder), "打开文件夹"); }));
  } else if (download.state == appstate::DownloadState::Running) {
    gtk_box_append(GTK_BOX(actions), button("取消", [downloads, id] {
                     appstate::Download* running = downloads->Find(id);
                     if (running != nullptr && running->cancel) running->cancel();
                   }));
  }
  // Downloads that are neither done nor running get no buttons, so their empty action box is left
  // out.
  if (gtk_widget_get_first_child(actions) != nullptr) gtk_box_append(GTK_BOX(box), actions);
  fillRow(row, download);
  // Recording the row lets later refreshes with the same shape update it in place.
  open.rows[id] = row;
  return box;
}

void refresh(Open& open) {
  std::string shape = shapeOf(*open.downloads);
  if (shape != open.shape) {
    open.shape = shape;
    // The old Row entries are dropped together with the widgets they point into.
    open.rows.clear();
    while (GtkWidget* child = gtk_widget_get_first_child(open.list)) gtk_box_remove(GTK_BOX(open.list), child);
    // An empty list shows a single "没有下载" label instead of rows.
    if (open.downloads->Items().empty()) {
      gtk_box_append(GTK_BOX(open.list), gtk_label_new("没有下载"));
    }
    bool first = true;
    for (const auto& download : open.downloads->Items()) {
      // Separators go between rows only, never before the first row.
      if (!first) gtk_box_append(GTK_BOX(open.list), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL));
      first = false;
      gtk_box_append(GTK_BOX(open.list), buildRow(open, download));
    }
    return;
  }
  // When the shape is the same, the widgets are kept and only their text and bars change, so
  // buttons and the scroll position stay put.
  for (const auto& download : open.downloads->Items()) {
    if (auto row = open.rows.find(download.id); row != open.rows.end()) fillRow(row->second, download);
  }
}

void onClosed(GtkPopover* popover, gpointer) {
  // The check makes sure a closing popover only frees its record while it is still the current
  // one, never a newer popover's record.
  if (current != nullptr && current->popover == GTK_WIDGET(popover)) {
    delete current;
    current = nullptr;
  }
  // Unparented once GTK has finished closing it.
  g_idle_add_once([](gpointer widget) { gtk_widget_unparent(GTK_WIDGET(widget)); }, popover);
}

// The title-strip buttons of the open web windows, kept in step with the list.
std::vector<GtkWidget*>& stripButtons() {
  // A function-local static, so the vector exists on first use from either the listener or
  // AddDownloadsButton.
  static std::vector<GtkWidget*> buttons;
  return buttons;
}

void updateStripButton(GtkWidget* button, const appstate::DownloadList& downloads) {
  gtk_widget_set_visible(button, downloads.ButtonShown());
  bool running = false;
  for (const auto& d : downloads.Items()) running = running || d.state == appstate::DownloadState::Running;
  // For example, a Progress of 0.374 gives "下载 37%": the int cast truncates. With nothing running,
  // the label is just "下载".
  std::string label = running ? "下载 " + std::to_string(static_cast<int>(downloads.Progress() * 100)) + "%" : "下载";
  gtk_button_set_label(GTK_BUTTON(button), label.c_str());
}

void listen(appstate::DownloadList& downloads) {
  // Only the first call registers. Later calls do nothing, even with a different list, and the
  // handler keeps a reference to that first list, so the list must outlive it.
  static bool listening = false;
  if (listening) return;
  listening = true;
  downloads.OnChanged([&downloads] {
    if (current != nullptr) refresh(*current);
    for (GtkWidget* button : stripButtons()) updateStripButton(button, downloads);
  });
}

void showPopover(GtkWidget* parent, const GdkRectangle* pointing, appstate::DownloadList& downloads) {
  // Any popover already open is asked to close before the new one becomes `current`.
  if (current != nullptr) gtk_popover_popdown(GTK_POPOVER(current->popover));

  listen(downloads);
  auto* open = new Open{.downloads = &downloads};
  open->popover = gtk_popover_new();
  GtkWidget* scroller = gtk_scrolled_window_new();
  // The list scrolls only vertically: it grows to its natural height up to 420 px, then scrolls.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scroller), TRUE);
  gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scroller), 420);
  open->list = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
  gtk_widget_set_size_request(open->list, 320, -1);
  gtk_widget_set_margin_start(open->list, 6);
  gtk_widget_set_margin_end(open->list, 6);
  gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), open->list);
  gtk_popover_set_child(GTK_POPOVER(open->popover), scroller);
  // The popover is parented to the given widget; onClosed undoes this by unparenting it.
  gtk_widget_set_parent(open->popover, parent);
  if (pointing != nullptr) gtk_popover_set_pointing_to(GTK_POPOVER(open->popover), pointing);
  gtk_popover_set_position(GTK_POPOVER(open->popover), GTK_POS_BOTTOM);
  g_signal_connect(open->popover, "closed", G_CALLBACK(&onClosed), nullptr);
  current = open;
  // The list is filled before popup, while `current` already points at the new record.
  refresh(*open);
  gtk_popover_popup(GTK_POPOVER(open->popover));
}

}  // namespace

void ShowDownloadsPopover(gtkp::Window& window, ui::Rect anchor, appstate::DownloadList& downloads) {
  // The popover hangs off the window's child widget; a window without a child shows nothing.
  GtkWidget* parent = gtk_window_get_child(window.Native());
  if (parent == nullptr) return;
  // The anchor's float coordinates are truncated to whole pixels.
  GdkRectangle rect{static_cast<int>(anchor.x), static_cast<int>(anchor.y), static_cast<int>(anchor.width),
                    static_cast<int>(anchor.height)};
  showPopover(parent, &rect, downloads);
}

void AddDownloadsButton(gtkp::Window& window, appstate::DownloadList& downloads) {
  listen(downloads);
  GtkWidget* header = gtk_header_bar_new();
  GtkWidget* button = gtk_button_new_with_label("下载");
  gtk_widget_set_tooltip_text(button, "下载");
  gtk_header_bar_pack_end(GTK_HEADER_BAR(header), button);
  // A click marks the list as seen, then opens the popover under the button itself, since no
  // rectangle is given.
  g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton* clicked, gpointer list) {
                     auto* downloads = static_cast<appstate::DownloadList*>(list);
                     downloads->MarkSeen();
                     showPopover(GTK_WIDGET(clicked), nullptr, *downloads);
                   }),
                   &downloads);
  stripButtons().push_back(button);
  // The button leaves the tracked list when it is destroyed, so the change handler never touches a
  // freed widget.
  g_signal_connect(button, "destroy", G_CALLBACK(+[](GtkWidget* gone, gpointer) { std::erase(stripButtons(), gone); }),
                   nullptr);
  // The button's state is set now, because the handler only runs on the next change.
  updateStripButton(button, downloads);
  gtk_window_set_titlebar(window.Native(), header);
}

}  // namespace shell
