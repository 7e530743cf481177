/*
 * Splits, rejoins and normalizes slash-separated relative paths. CleanArchivePath uses the other
 * two: it resolves "." and ".." on a stack of components and joins what remains.
 */
#include "platform/update/archive_path.h"

namespace update {

std::vector<std::string> PathComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The loop runs up to start == size so the component after the last slash is taken, while empty
  // runs are skipped; for example "a//b/" gives "a" and "b".
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// count must not exceed parts.size().
std::string JoinComponents(const std::vector<std::string>& parts, std::size_t count) {
  std::string path;
  for (std::size_t index = 0; index < count; ++index) {
    if (index > 0) path += '/';
    path += parts[index];
  }
  return path;
}

std::optional<std::string> CleanArchivePath(std::string_view name) {
  if (name.empty() || name.starts_with('/')) return std::nullopt;
  std::vector<std::string> kept;
  for (const std::string& part : PathComponents(name)) {
    if (part == ".") continue;
    if (part == "..") {
      // A ".." with nothing kept would climb above the folder, as in "a/../../b".
      if (kept.empty()) return std::nullopt;
      kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  // Names such as "." or "a/.." resolve to the folder itself and are refused.
  if (kept.empty()) return std::nullopt;
  return JoinComponents(kept, kept.size());
}

}  // namespace update
