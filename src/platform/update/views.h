// The contents of the update window's views: texts, progress bar and buttons with their roles.
#pragma once

#include <cstdint>
#include <string>

#include "platform/update/update_view.h"

namespace update {

View CheckingView();
View AvailableView(const std::string& appName, const std::string& version, const std::string& currentVersion,
                   const std::string& notes, bool automaticDownloads);
View DownloadingView();
View InstallingView();
View ReadyView(const std::string& appName, const std::string& version);
View ErrorView(const std::string& detail);
View UnavailableView(const std::string& appName);

// "12.3 MB": bytes / 1,000,000 with one decimal.
std::string Megabytes(std::uint64_t bytes);
// "12.3 MB of 45.6 MB".
std::string ProgressMessage(std::uint64_t received, std::uint64_t total);

}  // namespace update
