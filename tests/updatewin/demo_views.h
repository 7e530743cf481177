// The seven views of the update window with their real texts, as the update cycle builds them,
// for the demo program and the end-to-end tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/update/update_view.h"

namespace update::demo {

inline constexpr const char* kAppName = "Lumeno 工具箱";
inline constexpr const char* kOfferedVersion = "0.2.0";
inline constexpr const char* kCurrentVersion = "0.1.5";

// Release notes with a heading, lists, code, a quote, an https link and a script link.
std::string SampleNotes();

View CheckingView();
View AvailableView(bool withNotes);
View DownloadingView(double fraction, const std::string& message);
View InstallingView();
View ReadyView();
View ErrorView(const std::string& error);
View UnavailableView();

// All seven, by a short name ("checking", "available", …), in the order the cycle shows them.
std::vector<std::pair<std::string, View>> AllViews();

}  // namespace update::demo
