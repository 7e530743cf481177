// The one way this program writes and reads a whole file: a reader (or a crash) sees the old
// file or the new one, never a half-written mixture.
#pragma once

#include <string>
#include <string_view>

#include "core/error.h"

namespace lumeno {

// Writes `content` to a temporary file in the folder of the file, flushes it to disk and renames
// it over the file, then flushes the folder. A symbolic link stays in place: the file it points
// to is replaced. A replaced file keeps its permission bits; a new one gets `mode`.
// `temporaryName` fixes the temporary file's name in that folder ("updater.json.tmp") where a
// file format names one; empty, a fresh ".<name>.XXXXXX" is used. On any failure the old file
// is left as it was, the temporary file is removed and the error names the step and the path;
// `systemError`, when given, gets the failing call's errno (for telling a user the cause).
Result<void> ReplaceFileContent(const std::string& path, std::string_view content, unsigned mode = 0644,
                                std::string_view temporaryName = {}, int* systemError = nullptr);

// Reads a whole file. A missing file is reported through `missing` (when given) instead of an
// error, with an empty result.
Result<std::string> ReadWholeFile(const std::string& path, bool* missing = nullptr);

// Writes all of `data` to an open descriptor, retrying short and interrupted writes. The error
// names `what` (the file being written).
Result<void> WriteAll(int descriptor, std::string_view data, const std::string& what);

// Removes the temporaries a save killed before its rename left in `folder`: ".<name>.json.XXXXXX"
// and "<name>.json.tmp". Run at start-up, before anything saves. Returns how many went.
int RemoveStaleTemporaries(const std::string& folder);

}  // namespace lumeno
