/*
 * Finds the administrator's catalogue.json in the system configuration folders and decodes it into
 * a Source. DecodeSource insists on an allowed feed address and a Base64 public key that decodes
 * to exactly 32 bytes. FindSource returns the first file that exists, or nothing when no folder
 * has one.
 */
#include "catalogue/source.h"

#include <glib.h>

#include "core/json.h"
#include "core/replace_file.h"
#include "core/try.h"
#include "platform/update/base64.h"
#include "platform/update/http_client.h"

namespace catalogue {

std::vector<std::string> SystemConfigFolders() {
  std::vector<std::string> folders;
  // GLib returns a NULL-terminated array that it owns; each entry is copied into the vector.
  for (const char* const* folder = g_get_system_config_dirs(); *folder != nullptr; ++folder) {
    folders.emplace_back(*folder);
  }
  return folders;
}

lumeno::Result<Source> DecodeSource(std::string_view text) {
  auto parsed = lumeno::json::Parse(text, {.maxBytes = 64 * 1024});
  LUMENO_TRY(parsed);
  const lumeno::json::Value* url = parsed->Find("url");
  const lumeno::json::Value* key = parsed->Find("publicKey");
  // An absent, non-string or empty "url" is refused before the address check.
  if (url == nullptr || url->kind != lumeno::json::Kind::String || url->text.empty()) {
    return lumeno::Fail("\"url\" must name the catalogue feed");
  }
  if (!update::IsAllowedAddress(url->text)) {
    return lumeno::Fail("\"url\" must be an https address (http only to this computer): " + url->text);
  }
  // An absent key or a non-string key gives nullopt, so it is reported with the same message as
  // bad Base64 or a wrong length.
  auto keyBytes =
      key != nullptr && key->kind == lumeno::json::Kind::String ? update::DecodeBase64(key->text) : std::nullopt;
  if (!keyBytes || keyBytes->size() != 32) {
    return lumeno::Fail("\"publicKey\" must be the Base64 of a raw 32-byte Ed25519 public key");
  }
  // The key is kept as its Base64 text, and `file` stays empty; FindSource fills it in.
  return Source{.url = url->text, .publicKey = key->text, .file = {}};
}

lumeno::Result<std::optional<Source>> FindSource(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    g_autofree char* path = g_build_filename(folder.c_str(), "LumenoTools", "catalogue.json", nullptr);
    bool missing = false;
    // The `missing` flag tells an absent file, which sends the search on to the next folder, from
    // a read error.
    auto text = lumeno::ReadWholeFile(path, &missing);
    if (text && missing) continue;
    LUMENO_TRY(text);
    auto source = DecodeSource(*text);
    // The first file that exists decides. A bad file ends the search with an error naming its
    // path; later folders are not tried.
    if (!source) return lumeno::Fail(std::string(path) + ": " + source.error().message);
    source->file = path;
    return std::optional<Source>(std::move(*source));
  }
  return std::optional<Source>();
}

}  // namespace catalogue
