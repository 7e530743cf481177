#include "platform/web/downloads.h"

#include <webkit/webkit.h>

#include <set>

#include <fmt/format.h>

#include "appstate/download_files.h"
#include "core/log.h"

namespace web {

struct DownloadSaver::Running {
  appstate::DownloadList& list;
  std::set<Active*> active;
};

struct DownloadSaver::Active {
  Running* running = nullptr;
  WebKitDownload* download = nullptr;  // owned reference
  std::uint64_t id = 0;
  std::filesystem::path part;  // empty until a destination was chosen
  std::string name;
  bool cancelled = false;
  std::string failure;  // empty while nothing failed

  ~Active() { g_object_unref(download); }
};

namespace {

using Active = DownloadSaver::Active;

std::uint64_t totalOf(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  return response != nullptr ? webkit_uri_response_get_content_length(response) : 0;
}

gboolean onDecideDestination(WebKitDownload* download, const char* suggested, gpointer data) {
  auto* active = static_cast<Active*>(data);
  std::string name = appstate::SafeDownloadName(suggested != nullptr ? suggested : "");
  auto reserved = appstate::ReserveDownload(DownloadSaver::Folder(), name);
  if (!reserved) {
    active->failure = reserved.error().message;
    lumeno::log::Printf("下载失败: {}", active->failure);
    webkit_download_cancel(download);
    return TRUE;
  }
  active->part = reserved->part;
  active->name = reserved->name;
  if (appstate::Download* entry = active->running->list.Find(active->id)) entry->name = active->name;
  // The part file is this download's own (created exclusively), so the engine may write over it.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, active->part.c_str());
  return TRUE;
}

void onReceivedData(WebKitDownload* download, guint64, gpointer data) {
  auto* active = static_cast<Active*>(data);
  active->running->list.Progress(active->id, webkit_download_get_received_data_length(download), totalOf(download));
}

void onFailed(WebKitDownload*, GError* error, gpointer data) {
  auto* active = static_cast<Active*>(data);
  if (!active->failure.empty()) return;  // already explained (no destination)
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    active->cancelled = true;
  } else if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION)) {
    active->failure = fmt::format("无法写入文件（{}）", error->message);
  } else {
    active->failure = fmt::format("网络错误（{}）", error != nullptr ? error->message : "未知");
  }
}

// A body shorter than the length the server announced is a broken transfer, even when the
// engine reports it finished. (An encoded body's announced length is that of the encoded bytes,
// so only plain bodies can be measured this way.)
std::string truncation(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (response == nullptr) return "";
  std::uint64_t expected = webkit_uri_response_get_content_length(response);
  std::uint64_t received = webkit_download_get_received_data_length(download);
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  bool encoded = headers != nullptr && soup_message_headers_get_one(headers, "Content-Encoding") != nullptr;
  if (expected == 0 || encoded || received >= expected) return "";
  return fmt::format("连接中断，只收到 {} 字节，共 {} 字节", received, expected);
}

// Removes a download's part file and the file the engine writes the body into beside it
// ("<destination>.wkdownload", moved over the part file when complete): the engine removes its
// own on a cancel, but not when the program quits under it.
void removePart(const std::filesystem::path& part) {
  if (part.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(part, ignored);
  std::filesystem::remove(std::filesystem::path(part) += ".wkdownload", ignored);
}

void onFinished(WebKitDownload* download, gpointer data) {
  // The download ends here, whatever happened; its state goes with it.
  std::unique_ptr<Active> active(static_cast<Active*>(data));
  g_signal_handlers_disconnect_by_data(active->download, active.get());
  active->running->active.erase(active.get());
  if (active->cancelled) {
    removePart(active->part);
    lumeno::log::Printf("下载已取消: {}", active->name);
    active->running->list.Cancelled(active->id);
    return;
  }
  if (active->failure.empty() && active->part.empty()) active->failure = "没有可写入的文件";
  if (active->failure.empty()) active->failure = truncation(download);
  if (active->failure.empty()) {
    auto done = appstate::CompleteDownload(active->part, active->name);
    if (done) {
      lumeno::log::Printf("下载完成: {}", done->string());
      active->running->list.Finish(active->id, done->filename().string(), done->string());
      return;
    }
    active->failure = done.error().message;
  }
  removePart(active->part);
  lumeno::log::Printf("下载失败: {}: {}", active->name, active->failure);
  active->running->list.Fail(active->id, active->failure);
}

void onDownloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
  auto* running = static_cast<DownloadSaver::Running*>(data);
  appstate::DownloadList* list = &running->list;
  auto* active = new Active{.running = running, .download = WEBKIT_DOWNLOAD(g_object_ref(download))};
  running->active.insert(active);
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  lumeno::log::Printf("开始下载: {}", uri != nullptr ? uri : "");
  // The cancel button holds a reference of its own: the entry outlives the download's state.
  GObject* held = G_OBJECT(g_object_ref(download));
  auto cancel = std::shared_ptr<GObject>(held, g_object_unref);
  active->id = list->Add("下载", [cancel] { webkit_download_cancel(WEBKIT_DOWNLOAD(cancel.get())); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(&onDecideDestination), active);
  g_signal_connect(download, "received-data", G_CALLBACK(&onReceivedData), active);
  g_signal_connect(download, "failed", G_CALLBACK(&onFailed), active);
  g_signal_connect(download, "finished", G_CALLBACK(&onFinished), active);
}

}  // namespace

DownloadSaver::DownloadSaver(appstate::DownloadList& list) : running_(new Running{.list = list}) {
  g_signal_connect(webkit_network_session_get_default(), "download-started", G_CALLBACK(&onDownloadStarted),
                   running_.get());
}

DownloadSaver::~DownloadSaver() {
  g_signal_handlers_disconnect_by_data(webkit_network_session_get_default(), running_.get());
  for (Active* unfinished : running_->active) {
    std::unique_ptr<Active> active(unfinished);
    g_signal_handlers_disconnect_by_data(active->download, active.get());
    webkit_download_cancel(active->download);
    removePart(active->part);
    lumeno::log::Printf("程序退出，下载已取消: {}", active->name);
    active->running->list.Cancelled(active->id);
  }
}

std::filesystem::path DownloadSaver::Folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // GLib answers nothing when no download folder is configured, and the home folder itself when
  // the user switched it off: neither is a place to drop files into unasked.
  if (folder == nullptr || std::filesystem::path(folder) == std::filesystem::path(g_get_home_dir()))
    return std::filesystem::path(g_get_home_dir()) / "Downloads";
  return folder;
}

}  // namespace web
