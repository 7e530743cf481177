// Builds gzip-compressed tar archives byte by byte, so tests can make entries that no careful
// archiver would write (escaping names, devices, sizes claimed but never sent).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace update::test {

struct TarEntry {
  std::string name;
  char type = '0';  // '0' file, '1' hard link, '2' symbolic link, '3' character device, '5' folder, '6' fifo
  std::string data;
  unsigned mode = 0644;
  std::string link;  // target of a link
  // A size written into the header without the data behind it.
  std::optional<std::uint64_t> claimedSize;
};

TarEntry File(std::string name, std::string data, unsigned mode = 0644);
TarEntry Folder(std::string name);
TarEntry Symlink(std::string name, std::string target);

std::string Tar(const std::vector<TarEntry>& entries);
std::string Gzip(const std::string& bytes);
inline std::string TarGz(const std::vector<TarEntry>& entries) { return Gzip(Tar(entries)); }

}  // namespace update::test
