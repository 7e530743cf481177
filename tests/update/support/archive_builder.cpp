// Hand-written ustar headers (sizes past the octal range in base-256) and gzip via libarchive.
#include "support/archive_builder.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cstring>

namespace update::test {
namespace {

// Writes width-1 zero-padded octal digits; the last byte keeps the NUL from the zeroed block. For
// example, mode 0644 in an 8-byte field becomes "0000644".
void octal(char* field, std::size_t width, std::uint64_t value) {
  // Octal digits filling the field but its last byte, which stays NUL.
  char text[32];
  std::snprintf(text, sizeof text, "%0*llo", int(width - 1), static_cast<unsigned long long>(value));
  std::memcpy(field, text, width - 1);
}

// Fills a 512-byte ustar header: name at offset 0, mode at 100, uid and gid at 108 and 116, size
// at 124, mtime at 136, checksum at 148, type at 156, link target at 157, and magic and version at
// 257 and 263. Names and link targets longer than 100 bytes are cut to 100.
std::string header(const TarEntry& entry) {
  char block[512] = {};
  std::memcpy(block, entry.name.data(), std::min<std::size_t>(entry.name.size(), 100));
  octal(block + 100, 8, entry.mode);
  octal(block + 108, 8, 0);
  octal(block + 116, 8, 0);
  std::uint64_t size = entry.claimedSize ? *entry.claimedSize : entry.data.size();
  // 077777777777 is 8,589,934,591, the largest size that fits in 11 octal digits. A claimed size
  // of 8,589,934,593 goes past it and takes the base-256 form.
  if (size > 077777777777ull) {
    // Base-256: a leading 0x80 byte, then the value big-endian.
    block[124] = char(0x80);
    // Fills bytes 11 down to 1 from the least significant byte, leaving 0x80 as the marker in byte
    // 0.
    for (int index = 11; index >= 1; --index) {
      block[124 + index] = char(size & 0xff);
      size >>= 8;
    }
  } else {
    octal(block + 124, 12, size);
  }
  octal(block + 136, 12, 0);
  block[156] = entry.type;
  std::memcpy(block + 157, entry.link.data(), std::min<std::size_t>(entry.link.size(), 100));
  std::memcpy(block + 257, "ustar", 6);
  std::memcpy(block + 263, "00", 2);
  // As ustar requires, the checksum is summed with its own field set to eight spaces. It is then
  // written as six octal digits, the NUL from snprintf, and a space.
  std::memset(block + 148, ' ', 8);
  unsigned sum = 0;
  for (unsigned char byte : block) sum += byte;
  std::snprintf(block + 148, 8, "%06o", sum);
  block[155] = ' ';
  return std::string(block, 512);
}

// The libarchive write callback: appends each output chunk to the string passed as user data and
// reports all of it as written.
la_ssize_t appendOutput(archive*, void* user, const void* data, size_t length) {
  static_cast<std::string*>(user)->append(static_cast<const char*>(data), length);
  return la_ssize_t(length);
}

}  // namespace

TarEntry File(std::string name, std::string data, unsigned mode) {
  return TarEntry{.name = std::move(name), .type = '0', .data = std::move(data), .mode = mode};
}

TarEntry Folder(std::string name) { return TarEntry{.name = std::move(name), .type = '5', .mode = 0755}; }

TarEntry Symlink(std::string name, std::string target) {
  return TarEntry{.name = std::move(name), .type = '2', .mode = 0777, .link = std::move(target)};
}

std::string Tar(const std::vector<TarEntry>& entries) {
  std::string tar;
  for (const TarEntry& entry : entries) {
    tar += header(entry);
    // A claimed size gets only its header: no data and no padding follow, so a reader trusting the
    // header runs past the end.
    if (entry.claimedSize) continue;
    tar += entry.data;
    // Pads the data to a whole 512-byte block: 3 bytes get 509 zeros, and exactly 512 bytes get
    // none.
    tar.append((512 - entry.data.size() % 512) % 512, '\0');
  }
  // Two zero blocks mark the end of the archive.
  tar.append(1024, '\0');
  return tar;
}

// The raw format writes the single entry's bytes with no archive wrapping, so the output is just
// the gzip stream of the tar. Setting bytes_in_last_block to 1 stops the output being padded to a
// block size.
std::string Gzip(const std::string& bytes) {
  std::string output;
  archive* writer = archive_write_new();
  archive_write_add_filter_gzip(writer);
  archive_write_set_format_raw(writer);
  archive_write_set_bytes_in_last_block(writer, 1);
  archive_write_open(writer, &output, nullptr, appendOutput, nullptr);
  archive_entry* entry = archive_entry_new();
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_size(entry, la_int64_t(bytes.size()));
  archive_write_header(writer, entry);
  archive_write_data(writer, bytes.data(), bytes.size());
  archive_entry_free(entry);
  archive_write_close(writer);
  archive_write_free(writer);
  return output;
}

}  // namespace update::test
