// File names for downloads: a name the server or page suggested becomes one safe file name in the
// download folder, and a download never replaces a file that is already there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/error.h"

namespace appstate {

// One file name from a suggested one: path separators and control characters removed, invalid
// UTF-8 replaced, blanks around it and leading dots trimmed (no hidden files, no "..") and the
// length kept within the file system's 255 bytes with room for " (99)" and ".part". A name with
// nothing left becomes "下载".
std::string SafeDownloadName(std::string_view suggested);

// The name with " (n)" before its extension ("报表.xlsx", 2 → "报表 (2).xlsx"); n = 0 gives the
// name itself. ".tar.gz"-style double extensions stay together.
std::string NumberedName(std::string_view name, int n);

struct ReservedDownload {
  std::filesystem::path part;  // "<folder>/<name>.part", created empty and owned by this download
  std::string name;            // the name the finished file is meant to get
};

// Creates "<name>.part" in `folder` for the first numbered name whose file and part file are both
// free, so two downloads of one name never share a file. Creates the folder when it is missing.
lumeno::Result<ReservedDownload> ReserveDownload(const std::filesystem::path& folder, std::string_view name);

// Gives a finished part file its name, or the next free numbered name when a file of that name
// appeared meanwhile; never replaces a file. Returns where the file now is.
lumeno::Result<std::filesystem::path> CompleteDownload(const std::filesystem::path& part, std::string_view name);

}  // namespace appstate
