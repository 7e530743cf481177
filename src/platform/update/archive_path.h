// Names of the entries of an update archive and of the files an update installed: relative paths
// inside the application's folder, checked by our own rules rather than the archive library's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace update {

// The non-empty components of a slash-separated path.
std::vector<std::string> PathComponents(std::string_view path);

// The first `count` components joined with slashes.
std::string JoinComponents(const std::vector<std::string>& parts, std::size_t count);

// Resolves "." and ".." of a relative archive name; nothing when the name is absolute, leaves the
// folder or names the folder itself.
std::optional<std::string> CleanArchivePath(std::string_view name);

}  // namespace update
