// Replacing a file's whole content so that a reader (or a crash) sees the old file or the new
// one, never a half-written mixture.
#pragma once

#include <string>
#include <string_view>

#include "core/error.h"

namespace lumeno {

// Writes `content` to a temporary file in the same folder, flushes it to disk, gives it the
// permission bits `mode` and renames it over `path`. On any failure the old file is left as it
// was, the temporary file is removed and the error names the step and the path.
Result<void> ReplaceFileContent(const std::string& path, std::string_view content,
                                unsigned mode = 0644);

// Reads a whole file. A missing file is reported through `missing` (when given) instead of an
// error, with an empty result.
Result<std::string> ReadWholeFile(const std::string& path, bool* missing = nullptr);

}  // namespace lumeno
