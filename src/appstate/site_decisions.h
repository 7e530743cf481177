// What the user decided per site, kept in "site_decisions.json" beside config.json: the
// certificate trusted for a host (by its SHA-256 fingerprint) and the answers to permission
// requests per origin. Written crash-safe; a damaged file is logged and ignored.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"

namespace appstate {

struct SiteDecisions {
  std::map<std::string, std::string> certificates;  // host[:port] → SHA-256 fingerprint
  // origin → kind ("notifications", "geolocation", "camera", "microphone", "screen") → allowed
  std::map<std::string, std::map<std::string, bool>> permissions;

  bool operator==(const SiteDecisions&) const = default;
};

std::string EncodeSiteDecisions(const SiteDecisions& decisions);
// Reads leniently: entries of the wrong kind are skipped. Fails only on a text that is not a JSON
// object.
lumeno::Result<SiteDecisions> DecodeSiteDecisions(std::string_view text);

class SiteDecisionFile {
 public:
  // `path` is read now; a missing file is an empty one, a damaged one is logged and ignored (and
  // replaced at the next decision).
  explicit SiteDecisionFile(std::string path);

  // The fingerprint trusted for `host`, if any.
  std::optional<std::string> TrustedCertificate(std::string_view host) const;
  lumeno::Result<void> TrustCertificate(const std::string& host, const std::string& fingerprint);

  // The remembered answer for `kind` at `origin`, if any.
  std::optional<bool> Permission(std::string_view origin, std::string_view kind) const;
  lumeno::Result<void> RememberPermission(const std::string& origin, const std::string& kind, bool allowed);

  // The file's place beside the configuration file at `configPath`.
  static std::string PathBeside(std::string_view configPath);

 private:
  lumeno::Result<void> save();

  std::string path_;
  SiteDecisions decisions_;
};

}  // namespace appstate
