/*
 * Keeps the per-tab zoom levels. NextZoomStep moves a level along kZoomSteps, EncodeViewState and
 * DecodeViewState turn a ViewState into JSON text and back, and LoadViewState and SaveViewState
 * read and write it at the path ViewStatePath derives from the configuration file's. Loading never
 * fails: a problem either falls back to an empty state or drops only the offending member, with a
 * log line.
 */
#include "appstate/view_state.h"

#include <glib.h>

#include <fmt/format.h>
#include <cerrno>
#include <cmath>

#include "core/json.h"
#include "core/log.h"
#include "core/replace_file.h"
#include "core/try.h"

namespace appstate {
namespace {

constexpr double kZoomEpsilon = 1e-3;

}  // namespace

// Worked: level 1.0 up gives 1.1 (the first step above 1.001) and down gives 0.9; level 1.3 gives
// 1.5 or 1.25. A direction of zero also takes the downward branch, scanning from the top step.
double NextZoomStep(double level, int direction) {
  if (direction > 0) {
    for (double step : kZoomSteps) {
      if (step > level + kZoomEpsilon) return step;
    }
  } else {
    for (auto step = std::rbegin(kZoomSteps); step != std::rend(kZoomSteps); ++step) {
      if (*step < level - kZoomEpsilon) return *step;
    }
  }
  return level;
}

std::string EncodeViewState(const ViewState& state) {
  std::string out = "{\"zoom\":{";
  bool first = true;
  for (const auto& [key, level] : state.zoom) {
    if (!first) out += ',';
    first = false;
    lumeno::json::AppendString(out, key);
    // fmt's {} writes the shortest text that reads back as the same double, so 1.25 is written as
    // 1.25; the map keeps the keys sorted.
    out += fmt::format(":{}", level);
  }
  out += "}}";
  return out;
}

lumeno::Result<ViewState> DecodeViewState(std::string_view text, std::string* skipped) {
  auto parsed = lumeno::json::Parse(text, {.rejectDuplicateNames = false});
  LUMENO_TRY(parsed);
  if (parsed->kind != lumeno::json::Kind::Object) return lumeno::Fail("the view state is not a JSON object");
  // Collects the names of dropped parts, comma-separated, but only when the caller passed a string
  // for them.
  auto skip = [&](std::string_view what) {
    if (skipped == nullptr) return;
    if (!skipped->empty()) *skipped += ", ";
    *skipped += what;
  };
  ViewState state;
  const lumeno::json::Value* zoom = parsed->Find("zoom");
  // A text with no zoom member is a valid, empty state and is not reported as skipped.
  if (zoom == nullptr) return state;
  if (zoom->kind != lumeno::json::Kind::Object) {
    skip("zoom");
    return state;
  }
  for (const lumeno::json::Member& member : zoom->members) {
    auto level = member.value.kind == lumeno::json::Kind::Number ? member.value.AsDouble()
                                                                 : lumeno::Result<double>(lumeno::Fail("not a number"));
    // Range check with the same tolerance: 0.2995 is kept, while 0.25 or 3.5 is dropped and
    // reported as zoom.<key>.
    if (!level || !std::isfinite(*level) || *level < kZoomSteps[0] - kZoomEpsilon ||
        *level > std::end(kZoomSteps)[-1] + kZoomEpsilon) {
      skip("zoom." + member.name);
      continue;
    }
    // The parse keeps repeated names, so a later valid value for a key overwrites an earlier one;
    // an invalid later one leaves the earlier value in place.
    state.zoom[member.name] = *level;
  }
  return state;
}

std::string ViewStatePath(const std::string& configPath) {
  // g_path_get_dirname gives "." for a path with no folder part; both GLib strings are freed on
  // return, after the result has copied the joined one.
  g_autofree char* folder = g_path_get_dirname(configPath.c_str());
  g_autofree char* joined = g_build_filename(folder, "view_state.json", nullptr);
  return joined;
}

ViewState LoadViewState(const std::string& path) {
  bool missing = false;
  auto text = lumeno::ReadWholeFile(path, &missing);
  if (missing) return {};
  if (!text) {
    lumeno::log::Printf("读取视图状态失败，已忽略: {}", text.error().message);
    return {};
  }
  std::string skipped;
  auto state = DecodeViewState(*text, &skipped);
  if (!state) {
    lumeno::log::Printf("视图状态文件已损坏，已忽略: {}: {}", path, state.error().message);
    return {};
  }
  // All dropped members are logged together in one line, and the rest of the state is still used.
  if (!skipped.empty()) lumeno::log::Printf("视图状态中无法识别的内容已忽略: {}", skipped);
  return *state;
}

lumeno::Result<void> SaveViewState(const std::string& path, const ViewState& state) {
  g_autofree char* folder = g_path_get_dirname(path.c_str());
  // On a first save the folder may not exist yet, so it is created before writing; errno holds the
  // reason when creation fails.
  if (g_mkdir_with_parents(folder, 0755) != 0) {
    return lumeno::Fail(fmt::format("create the folder {}: {}", folder, g_strerror(errno)));
  }
  return lumeno::ReplaceFileContent(path, EncodeViewState(state));
}

}  // namespace appstate
