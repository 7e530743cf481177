// The update feed's manifest: the offered release, its archive and optional patches.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace update {

// Only this much of a feed body is read; a longer manifest fails to parse.
inline constexpr std::size_t kManifestLimit = 1024 * 1024;

// One downloadable file: an archive or a patch.
struct Download {
  std::string url;
  std::int64_t size = 0;  // exact byte count; 0 when the feed did not say
  std::string signature;  // Base64 Ed25519 signature of the file's SHA-256 digest
};

// A patch from an older version to the offered one.
struct Delta {
  std::string from;
  Download download;
};

// An earlier archive; read and kept, not used.
struct Previous {
  std::string version;
  Download download;
};

struct Manifest {
  std::string version;
  std::string notes;  // Markdown
  std::string date;   // RFC 3339; not shown
  Download archive;
  std::vector<Delta> deltas;
  std::vector<Previous> previous;
};

// Parses a feed body. "version", "url" and "signature" must be non-empty strings; unknown members
// are ignored; a member of the wrong type is an error.
lumeno::Result<Manifest> ParseManifest(std::string_view body);

}  // namespace update
