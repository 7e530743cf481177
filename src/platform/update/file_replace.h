// Puts an unpacked update in place of the application's files, all or nothing.
#pragma once

#include <filesystem>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/update/archive_unpack.h"

namespace update {

// The record of files the last update installed, kept in the application's folder.
inline constexpr const char* kInstalledRecord = ".lumeno-update-files";

// Reads the record (names separated by NUL bytes); empty when there is none.
std::set<std::string> ReadInstalledRecord(const std::filesystem::path& appDirectory);

// Writes the record of `files` into `folder` (the staging folder of an update).
lumeno::Result<void> WriteInstalledRecord(const std::filesystem::path& folder, const std::set<std::string>& files);

// Moves every entry of `tree` from `staging` into `appDirectory` (replacing what is there, the
// running executable included) and moves the paths in `remove` out of it. Replaced and removed
// files go to `backup` (an empty folder on the same file system); any failure or a stop request
// puts everything back, so the application is left exactly as it was.
lumeno::Result<void> ReplaceFiles(const std::filesystem::path& appDirectory, const std::filesystem::path& staging,
                                  const std::filesystem::path& backup, const UnpackedTree& tree,
                                  const std::vector<std::string>& remove, std::stop_token cancel);

}  // namespace update
