// Puts an unpacked update in place of the application's files, all or nothing, even across a
// crash: the plan is journaled on disk before the first change, and the next start undoes an
// installation that did not finish.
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

// Where a replacement works. `staging` holds the unpacked tree; `backup` is an empty folder on the
// application's file system for the originals; `journal` is the file the plan is written to.
struct ReplacePlaces {
  std::filesystem::path appDirectory;
  std::filesystem::path staging;
  std::filesystem::path backup;
  std::filesystem::path journal;
};

// Moves every entry of `tree` from the staging folder into the application's folder and moves
// the paths in `remove` (files the previous update installed that the new one lacks) into the
// backup folder. Every step is planned and the plan synced to disk, with the staged files, before
// the first change. A file is replaced by renaming the new one over it, after the old one was
// linked into the backup folder, so its path is never empty; no step follows a symbolic link in
// the application's folder. A folder in the way of a new file or link is moved aside only when it
// holds nothing but files in `remove`; otherwise nothing is changed and the update fails. Any
// failure or a stop request undoes every step. Once all are done, the journal is renamed, so no
// later start undoes them.
lumeno::Result<void> ReplaceFiles(const ReplacePlaces& places, const UnpackedTree& tree,
                                  const std::vector<std::string>& remove, std::stop_token cancel);

// The name every work folder of `appDirectory` starts with: ".<folder name>-update-".
std::string WorkFolderPrefix(const std::filesystem::path& appDirectory);

// Run at start-up before anything else: undoes the replacement of every work folder beside the
// application's folder whose journal was not renamed, then removes those work folders (a folder
// an installation still holds locked is left alone). True when files of the application were put
// back.
bool RecoverInterruptedInstall(const std::filesystem::path& appDirectory);

}  // namespace update
