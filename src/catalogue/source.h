// Where the company catalogue comes from: the system-wide file LumenoTools/catalogue.json under
// the XDG system configuration folders, {"url": "<feed URL>", "publicKey": "<Base64 of a raw
// 32-byte Ed25519 public key>"}, written by the administrator.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace catalogue {

struct Source {
  std::string url;
  std::string publicKey;
  // The file it was read from, for messages.
  std::string file;
};

// The system configuration folders in order of preference ($XDG_CONFIG_DIRS, else /etc/xdg).
std::vector<std::string> SystemConfigFolders();

// Reads the file's text: "url" must be https (http only to the loopback host) and "publicKey" a
// 32-byte key; other members are ignored.
lumeno::Result<Source> DecodeSource(std::string_view text);

// The first LumenoTools/catalogue.json that exists in `folders`. Nothing when there is none (no
// catalogue); an error naming the file when that one cannot be read or is not such a file.
lumeno::Result<std::optional<Source>> FindSource(const std::vector<std::string>& folders);

}  // namespace catalogue
