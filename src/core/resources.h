// Read-only files compiled into the program (GResource bundles), by their repository paths.
#pragma once

#include <gio/gio.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace lumeno {

class Bundle {
 public:
  explicit Bundle(GResource* resource) : resource_(resource) {}

  // Names in a directory ("resources/icons"), ascending; sub-directories end in "/".
  Result<std::vector<std::string>> List(std::string_view directory) const;
  Result<std::string> Read(std::string_view path) const;

 private:
  GResource* resource_;
};

}  // namespace lumeno

// The program's two bundles (the lumeno_resources library).
extern "C" GResource* lumeno_svg_get_resource(void);
extern "C" GResource* lumeno_png_get_resource(void);
