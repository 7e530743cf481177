// Safe unpacking of an update archive (a gzip-compressed tar) into an empty folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "platform/update/archive_path.h"

namespace update {

inline constexpr std::uint64_t kMaxUnpackedBytes = 8ull * 1024 * 1024 * 1024;
// An application is a few thousand files a few folders deep; these bound what an archive costs.
inline constexpr std::size_t kMaxArchiveEntries = 200'000;
inline constexpr std::size_t kMaxPathDepth = 32;

enum class EntryKind { Directory, File, Link };

struct UnpackedEntry {
  std::string path;  // relative, "." and ".." resolved
  EntryKind kind = EntryKind::File;
};

// What an archive put into the folder, parents before children.
struct UnpackedTree {
  std::vector<UnpackedEntry> entries;
};

// Unpacks `archive` into the existing empty folder `destination`. Only regular files, folders and
// symbolic links that stay inside are written; files get 0755 when the archive marks any execute
// bit and 0644 otherwise, folders 0755. Any other entry, duplicate names, more than 8 GiB of
// content, more entries or deeper paths than the limits above, or an archive without entries is
// an error, and the folder may then hold a partial tree that the caller discards.
lumeno::Result<UnpackedTree> UnpackArchive(const std::filesystem::path& archive,
                                           const std::filesystem::path& destination, std::stop_token cancel);

}  // namespace update
