// The record of config.json and its byte-exact encoding and strict decoding. File access lives
// in config_store.cpp; these are pure functions so that tests and the fuzzer can drive them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "appstate/records.h"
#include "core/error.h"

namespace appstate {

struct SavedConfig {
  std::vector<std::string> TabIDs;
  std::int64_t Active = 0;
  float SidebarWidth = 0;
  bool SidebarOpen = false;
  std::vector<ProjectEditState> Projects;
  settings Settings{.CpuOrGpu = "", .WebTabOrWindow = "", .Compositing = false, .Theme = "", .Accent = ""};

  bool operator==(const SavedConfig&) const = default;
};

// The compact text: members in their fixed order, the shortest float form, only the escapes
// JSON requires, no trailing newline. Fails on a string that is not valid UTF-8 or a sidebar
// width that is not finite.
lumeno::Result<std::string> EncodeConfig(const SavedConfig& config);

// Decodes the file's text. Member names match exactly; unknown members are ignored; absent or
// null members leave the field empty, except "compositing", "theme" and "accent" inside
// "Settings", which then take true, "system" and "terracotta". Duplicate member names, wrong
// JSON types, numbers out of their field's range, invalid UTF-8 and trailing data are errors.
lumeno::Result<SavedConfig> DecodeConfig(std::string_view text);

}  // namespace appstate
