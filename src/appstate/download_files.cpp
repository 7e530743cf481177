#include "appstate/download_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "core/utf8.h"

namespace appstate {
namespace {

// Bytes a name may take so that " (99)" and ".part" still fit in 255.
constexpr std::size_t kMaxNameBytes = 255 - 5 - 5;
constexpr int kMaxNumber = 9999;

bool isBlank(char32_t c) { return c == U' ' || c == U'\u3000' || c == U'\u00a0'; }

// Where the extension starts: the last dot that is not the first character, with ".tar" kept
// in front of a compression suffix.
std::size_t extensionStart(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return name.size();
  std::string_view stem = name.substr(0, dot);
  if (stem.size() > 4 && stem.ends_with(".tar")) return dot - 4;
  return dot;
}

std::string errnoText() { return std::error_code(errno, std::generic_category()).message(); }

// rename() that refuses to replace: false with EEXIST when `to` exists.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: a hard link fails on an existing name just the same.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

}  // namespace

std::string SafeDownloadName(std::string_view suggested) {
  std::string cleaned;
  for (std::size_t i = 0; i < suggested.size();) {
    lumeno::utf8::Decoded decoded = lumeno::utf8::Decode(suggested, i);
    char32_t c = decoded.length == 0 ? lumeno::utf8::kReplacement : decoded.codePoint;
    i += decoded.length == 0 ? 1 : decoded.length;
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == U'/' || c == U'\\') continue;
    lumeno::utf8::Append(cleaned, c);
  }

  // Trim blanks at both ends and dots at the front, character by character.
  std::size_t begin = 0;
  while (begin < cleaned.size()) {
    lumeno::utf8::Decoded decoded = lumeno::utf8::Decode(cleaned, begin);
    if (!isBlank(decoded.codePoint) && decoded.codePoint != U'.') break;
    begin += decoded.length;
  }
  std::size_t end = begin;
  for (std::size_t i = begin; i < cleaned.size();) {
    lumeno::utf8::Decoded decoded = lumeno::utf8::Decode(cleaned, i);
    i += decoded.length;
    if (!isBlank(decoded.codePoint)) end = i;
  }
  std::string name = cleaned.substr(begin, end - begin);
  if (name.empty()) return "下载";
  if (name.size() <= kMaxNameBytes) return name;

  // Too long: shorten the stem on a character boundary and keep a short extension.
  std::size_t extension = extensionStart(name);
  std::string suffix = name.size() - extension <= 16 ? name.substr(extension) : "";
  std::size_t room = kMaxNameBytes - suffix.size();
  std::size_t cut = 0;
  for (std::size_t i = 0; i < extension;) {
    std::size_t next = i + lumeno::utf8::Decode(name, i).length;
    if (next > room) break;
    cut = i = next;
  }
  return name.substr(0, cut) + suffix;
}

std::string NumberedName(std::string_view name, int n) {
  if (n == 0) return std::string(name);
  std::size_t extension = extensionStart(name);
  return fmt::format("{} ({}){}", name.substr(0, extension), n, name.substr(extension));
}

lumeno::Result<ReservedDownload> ReserveDownload(const std::filesystem::path& folder, std::string_view name) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return lumeno::Fail(fmt::format("无法创建下载文件夹 {}: {}", folder.string(), error.message()));
  for (int n = 0; n <= kMaxNumber; ++n) {
    std::string candidate = NumberedName(name, n);
    std::filesystem::path target = folder / candidate;
    std::filesystem::path part = folder / (candidate + ".part");
    if (std::filesystem::exists(std::filesystem::symlink_status(target))) continue;
    // O_EXCL makes the part file this download's own, even against a download started at once.
    int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return lumeno::Fail(fmt::format("无法在 {} 中创建下载文件: {}", folder.string(), errnoText()));
    }
    close(fd);
    return ReservedDownload{part, candidate};
  }
  return lumeno::Fail(fmt::format("下载文件夹中名为 {} 的文件太多", name));
}

lumeno::Result<std::filesystem::path> CompleteDownload(const std::filesystem::path& part, std::string_view name) {
  std::filesystem::path folder = part.parent_path();
  for (int n = 0; n <= kMaxNumber; ++n) {
    std::filesystem::path target = folder / NumberedName(name, n);
    if (renameNoReplace(part, target)) return target;
    if (errno != EEXIST)
      return lumeno::Fail(fmt::format("无法把下载的文件改名为 {}: {}", target.string(), errnoText()));
  }
  return lumeno::Fail(fmt::format("下载文件夹中名为 {} 的文件太多", name));
}

}  // namespace appstate
