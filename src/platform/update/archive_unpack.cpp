// Unpacking with libarchive. Every name and link is checked by our own rules before anything is
// written; files are created exclusively and never through a link, and links are checked after
// the whole archive is read, following links the archive itself holds.
#include "platform/update/archive_unpack.h"
#include "core/try.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include <fmt/format.h>

#include "core/quote.h"
#include "platform/update/archive_path.h"
#include "platform/update/http_client.h"

namespace update {
namespace {

// A symbolic link chain longer than this is treated as escaping.
constexpr int kMaxLinkHops = 40;

// Lets unique_ptr free the reader on every return path of UnpackArchive.
struct ArchiveDeleter {
  void operator()(archive* reader) const { archive_read_free(reader); }
};

// Records what each cleaned path of this archive became. ImplicitDirectory marks a folder made
// only as a parent, so a later folder entry with the same name is still accepted.
enum class Known { ImplicitDirectory, Directory, File, Link };

// Follows `target` from the folder `at` (components from the root), through links of the archive.
// Returns false when the walk leaves the root.
bool walkInside(std::vector<std::string>& at, std::string_view target, const std::map<std::string, std::string>& links,
                int& hops) {
  // An absolute target always counts as leaving.
  if (target.starts_with('/')) return false;
  for (const std::string& part : PathComponents(target)) {
    if (part == ".") continue;
    if (part == "..") {
      if (at.empty()) return false;
      at.pop_back();
      continue;
    }
    // Each prefix reached is looked up among the archive's links. A link is replaced by its own
    // target, which is walked from the link's folder, so chains through several links are
    // followed.
    at.push_back(part);
    auto link = links.find(JoinComponents(at, at.size()));
    if (link == links.end()) continue;
    // hops is shared across the recursion, so a cycle such as x -> y and y -> x fails once the
    // 41st hop is counted.
    if (++hops > kMaxLinkHops) return false;
    // The link's own name is dropped first because its target is relative to the folder that holds
    // it.
    at.pop_back();
    if (!walkInside(at, link->second, links, hops)) return false;
  }
  return true;
}

// Copies the current entry's data blocks into descriptor and checks for cancellation before each
// block.
lumeno::Result<void> writeData(archive* reader, int descriptor, const std::string& name, std::stop_token cancel) {
  const void* block = nullptr;
  std::size_t size = 0;
  la_int64_t offset = 0;
  // position is where the data written so far ends; an offset different from it marks a hole.
  la_int64_t position = 0;
  while (true) {
    if (cancel.stop_requested()) return lumeno::Fail(std::string(kCancelled));
    int status = archive_read_data_block(reader, &block, &size, &offset);
    if (status == ARCHIVE_EOF) break;
    // ARCHIVE_OK and ARCHIVE_WARN both carry on; only worse statuses fail.
    if (status < ARCHIVE_WARN)
      return lumeno::Fail(
          fmt::format("reading {} from the update archive: {}", lumeno::Quote(name), archive_error_string(reader)));
    // Sparse entries leave holes; fill them by seeking.
    if (offset != position && ::lseek(descriptor, offset, SEEK_SET) < 0)
      return lumeno::Fail(fmt::format("writing {}: {}", lumeno::Quote(name), std::strerror(errno)));
    const char* bytes = static_cast<const char*>(block);
    std::size_t left = size;
    while (left > 0) {
      ssize_t written = ::write(descriptor, bytes, left);
      // An interrupted write is retried, and a short write continues from the byte where it
      // stopped.
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return lumeno::Fail(fmt::format("writing {}: {}", lumeno::Quote(name), std::strerror(errno)));
      bytes += written;
      left -= std::size_t(written);
    }
    position = offset + la_int64_t(size);
  }
  struct stat info {};
  // If the last block ended past the file's size, for example an empty block at offset 8192 after
  // data ending at 4096, ftruncate extends the file to 8192 so the trailing hole exists.
  if (::fstat(descriptor, &info) == 0 && info.st_size < position && ::ftruncate(descriptor, position) != 0)
    return lumeno::Fail(fmt::format("writing {}: {}", lumeno::Quote(name), std::strerror(errno)));
  return {};
}

}  // namespace

lumeno::Result<UnpackedTree> UnpackArchive(const std::filesystem::path& archivePath,
                                           const std::filesystem::path& destination, std::stop_token cancel) {
  std::unique_ptr<archive, ArchiveDeleter> reader(archive_read_new());
  // Only the gzip filter and the tar format are enabled, so any other kind of archive fails to
  // open or to read.
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_filename(reader.get(), archivePath.c_str(), 1 << 16) != ARCHIVE_OK)
    return lumeno::Fail(fmt::format("reading the update archive: {}", archive_error_string(reader.get())));

  UnpackedTree tree;
  // known holds what each path became for the parent and duplicate checks; links holds each link's
  // target for the final check after all entries are read.
  std::map<std::string, Known> known;
  std::map<std::string, std::string> links;
  std::uint64_t total = 0;
  std::size_t entryCount = 0;

  while (true) {
    if (cancel.stop_requested()) return lumeno::Fail(std::string(kCancelled));
    archive_entry* entry = nullptr;
    int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN)
      return lumeno::Fail(fmt::format("reading the update archive: {}", archive_error_string(reader.get())));
    // Every header counts toward the limit, including one that fails a later check.
    if (++entryCount > kMaxArchiveEntries)
      return lumeno::Fail(fmt::format("the update archive has more than {} entries", kMaxArchiveEntries));

    const char* rawName = archive_entry_pathname(entry);
    // A missing pathname becomes empty, which CleanArchivePath refuses.
    std::string name = rawName ? rawName : "";
    auto clean = CleanArchivePath(name);
    if (!clean) return lumeno::Fail(fmt::format("invalid path in update archive: {}", lumeno::Quote(name)));

    mode_t type = archive_entry_filetype(entry);
    bool hardLink = archive_entry_hardlink(entry) != nullptr;
    // Hard links, devices, FIFOs and sockets are all refused.
    if (hardLink || (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK))
      return lumeno::Fail(fmt::format("unsupported entry in update archive: {}", lumeno::Quote(name)));

    // Parents must be real folders of this archive: nothing is ever written through a link.
    std::vector<std::string> parts = PathComponents(*clean);
    if (parts.size() > kMaxPathDepth)
      return lumeno::Fail(fmt::format("invalid path in update archive: {}", lumeno::Quote(name)));
    // Each proper prefix is checked, shortest first: "a/b/c" checks "a" and then "a/b". A file or
    // link there fails. An unknown prefix is made now, so children listed before their folder can
    // still be written.
    for (std::size_t depth = 1; depth < parts.size(); ++depth) {
      std::string parent = JoinComponents(parts, depth);
      auto found = known.find(parent);
      if (found != known.end()) {
        if (found->second != Known::Directory && found->second != Known::ImplicitDirectory)
          return lumeno::Fail(fmt::format("invalid path in update archive: {}", lumeno::Quote(name)));
        continue;
      }
      if (::mkdir((destination / parent).c_str(), 0755) != 0)
        return lumeno::Fail(fmt::format("unpacking {}: {}", lumeno::Quote(parent), std::strerror(errno)));
      // Recording the prefix as implicit lets the folder's own entry arrive later without counting
      // as a duplicate.
      known[parent] = Known::ImplicitDirectory;
      tree.entries.push_back({parent, EntryKind::Directory});
    }

    auto existing = known.find(*clean);
    // A repeated name fails unless it is a folder entry for a folder made earlier only as a
    // parent. That folder then becomes Directory, so a third entry fails.
    if (existing != known.end() && !(existing->second == Known::ImplicitDirectory && type == AE_IFDIR))
      return lumeno::Fail(fmt::format("update archive holds {} more than once", lumeno::Quote(name)));

    std::filesystem::path target = destination / *clean;
    // No set-id, sticky or group- and world-writable bits, whatever the archive says.
    mode_t permissions = type == AE_IFDIR || (archive_entry_perm(entry) & 0111) != 0 ? 0755 : 0644;
    if (type == AE_IFDIR) {
      if (existing == known.end()) {
        // The folder is created with 0700 and gets its final bits from the chmod below. An
        // implicit folder made earlier is not created again but still gets the chmod.
        if (::mkdir(target.c_str(), 0700) != 0)
          return lumeno::Fail(fmt::format("unpacking {}: {}", lumeno::Quote(name), std::strerror(errno)));
        tree.entries.push_back({*clean, EntryKind::Directory});
      }
      ::chmod(target.c_str(), permissions);
      known[*clean] = Known::Directory;
    } else if (type == AE_IFLNK) {
      const char* rawTarget = archive_entry_symlink(entry);
      std::string linkTarget = rawTarget ? rawTarget : "";
      // Only empty and absolute targets are refused here. A relative target that climbs out is
      // checked after the loop, because it may pass through links the archive holds later.
      if (linkTarget.empty() || linkTarget.starts_with('/'))
        return lumeno::Fail(fmt::format("update archive link {} points outside the app", lumeno::Quote(name)));
      if (::symlink(linkTarget.c_str(), target.c_str()) != 0)
        return lumeno::Fail(fmt::format("unpacking {}: {}", lumeno::Quote(name), std::strerror(errno)));
      links[*clean] = linkTarget;
      known[*clean] = Known::Link;
      tree.entries.push_back({*clean, EntryKind::Link});
    } else {
      // An unset or negative size adds 0, and the total is checked before anything is written.
      std::uint64_t size =
          archive_entry_size_is_set(entry) ? std::uint64_t(std::max<la_int64_t>(archive_entry_size(entry), 0)) : 0;
      total += size;
      if (total > kMaxUnpackedBytes)
        return lumeno::Fail(fmt::format("update archive unpacks to more than {} bytes", kMaxUnpackedBytes));
      // O_EXCL together with O_NOFOLLOW makes the open fail if anything, a link included, already
      // has this name. The file stays 0600 while it is written.
      int descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (descriptor < 0)
        return lumeno::Fail(fmt::format("unpacking {}: {}", lumeno::Quote(name), std::strerror(errno)));
      // The write result is checked only after fchmod and close, so the descriptor is closed
      // whether or not the write failed.
      auto written = writeData(reader.get(), descriptor, name, cancel);
      // The permission bits are set explicitly: the umask must not change what the archive says.
      ::fchmod(descriptor, permissions);
      ::close(descriptor);
      LUMENO_TRY(written);
      known[*clean] = Known::File;
      tree.entries.push_back({*clean, EntryKind::File});
    }
  }
  // Every header counts here, so an archive that holds only entries never reaches this line with
  // zero.
  if (entryCount == 0) return lumeno::Fail("the update is empty");

  // Each link is walked from its parent folder. It fails when the walk leaves the destination or
  // ends at the destination itself: "a/l -> .." ends at the root and fails, while "a/l -> ../b"
  // ends at "b" and passes.
  for (const auto& [name, linkTarget] : links) {
    std::vector<std::string> at = PathComponents(name);
    at.pop_back();
    int hops = 0;
    if (!walkInside(at, linkTarget, links, hops) || at.empty())
      return lumeno::Fail(fmt::format("update archive link {} points outside the app", lumeno::Quote(name)));
  }
  return tree;
}

}  // namespace update
