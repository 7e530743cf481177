// Saves the web engine's downloads into the user's download folder: under the name the server or
// page gave, never over an existing file, written as "<name>.part" and renamed when complete; a
// failed or cancelled download leaves no file. Progress goes to the run's download list.
#pragma once

#include <filesystem>
#include <memory>

#include "appstate/downloads.h"

namespace web {

class DownloadSaver {
 public:
  // Watches the default network session from now on. `list` must outlive the saver. UI thread.
  explicit DownloadSaver(appstate::DownloadList& list);
  // Cancels the downloads still running and removes their part files: a download the program
  // did not finish leaves no file behind.
  ~DownloadSaver();
  DownloadSaver(const DownloadSaver&) = delete;
  DownloadSaver& operator=(const DownloadSaver&) = delete;

  // The user's download folder (G_USER_DIRECTORY_DOWNLOAD, "~/Downloads" when unset).
  static std::filesystem::path Folder();

  struct Active;   // one download in progress; internal
  struct Running;  // the list and the downloads in progress; internal

 private:
  std::unique_ptr<Running> running_;
};

}  // namespace web
