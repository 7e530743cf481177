// How the user last looked at each project's pages (the zoom level), kept in "view_state.json"
// beside config.json so that the configuration file stays exactly as it is written. The file is
// read leniently: a damaged one, or a member that makes no sense, is logged and ignored.
//   {"zoom":{"ERP-1":1.25,"WMS-3":0.9}}
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/error.h"

namespace appstate {

struct ViewState {
  std::map<std::string, double> zoom;  // by tab key (a project's name and number)

  bool operator==(const ViewState&) const = default;
};

// Zoom levels a page can take, the usual browser steps from 30 % to 300 %.
inline constexpr double kZoomSteps[] = {0.3, 0.5, 0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

// The next step above (direction > 0) or below (direction < 0) `level`; `level` itself at the ends.
double NextZoomStep(double level, int direction);

std::string EncodeViewState(const ViewState& state);
// Lenient: members of the wrong kind and zoom levels outside 30 %–300 % are skipped and named
// in `skipped`; only a text that is no JSON object at all is an error.
lumeno::Result<ViewState> DecodeViewState(std::string_view text, std::string* skipped = nullptr);

// "view_state.json" in the folder of `configPath`.
std::string ViewStatePath(const std::string& configPath);
// A missing file is an empty state; a damaged one is logged and ignored.
ViewState LoadViewState(const std::string& path);
// Written crash-safe: a reader sees the old file or the new one.
lumeno::Result<void> SaveViewState(const std::string& path, const ViewState& state);

}  // namespace appstate
