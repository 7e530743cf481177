/*
 * Keeps the user's per-site decisions in memory and in a JSON file: a trusted certificate
 * fingerprint per host, and an allowed or refused answer per origin and permission kind.
 * EncodeSiteDecisions and DecodeSiteDecisions convert between SiteDecisions and text.
 * SiteDecisionFile reads the file once when constructed, answers look-ups from decisions_ and
 * rewrites the whole file after each recorded change.
 */
#include "appstate/site_decisions.h"

#include <filesystem>

#include "core/json.h"
#include "core/log.h"
#include "core/replace_file.h"
#include "core/try.h"

namespace appstate {

// std::map iterates in key order, so equal decisions always give the same text; one host "h"
// trusted with "f" and one origin "o" with camera allowed give
// {"certificates":{"h":"f"},"permissions":{"o":{"camera":true}}}.
std::string EncodeSiteDecisions(const SiteDecisions& decisions) {
  std::string out = "{\"certificates\":{";
  bool first = true;
  for (const auto& [host, fingerprint] : decisions.certificates) {
    if (!first) out += ",";
    first = false;
    lumeno::json::AppendString(out, host);
    out += ":";
    lumeno::json::AppendString(out, fingerprint);
  }
  out += "},\"permissions\":{";
  first = true;
  for (const auto& [origin, kinds] : decisions.permissions) {
    if (!first) out += ",";
    first = false;
    lumeno::json::AppendString(out, origin);
    out += ":{";
    bool firstKind = true;
    for (const auto& [kind, allowed] : kinds) {
      if (!firstKind) out += ",";
      firstKind = false;
      lumeno::json::AppendString(out, kind);
      out += allowed ? ":true" : ":false";
    }
    out += "}";
  }
  out += "}}\n";
  return out;
}

lumeno::Result<SiteDecisions> DecodeSiteDecisions(std::string_view text) {
  // A repeated member name does not fail the file.
  lumeno::json::ParseOptions options{.rejectDuplicateNames = false};
  auto parsed = lumeno::json::Parse(text, options);
  LUMENO_TRY(parsed);
  if (parsed->kind != lumeno::json::Kind::Object) return lumeno::Fail("the file does not hold a JSON object");
  SiteDecisions decisions;
  if (const auto* certificates = parsed->Find("certificates"); certificates != nullptr) {
    // Only non-empty string fingerprints are kept; other entries are dropped without failing the
    // file.
    for (const auto& member : certificates->members) {
      if (member.value.kind == lumeno::json::Kind::String && !member.value.text.empty())
        decisions.certificates[member.name] = member.value.text;
    }
  }
  if (const auto* permissions = parsed->Find("permissions"); permissions != nullptr) {
    for (const auto& origin : permissions->members) {
      // Only boolean answers are kept; other entries are skipped.
      for (const auto& kind : origin.value.members) {
        if (kind.value.kind == lumeno::json::Kind::Boolean)
          decisions.permissions[origin.name][kind.name] = kind.value.boolean;
      }
    }
  }
  return decisions;
}

SiteDecisionFile::SiteDecisionFile(std::string path) : path_(std::move(path)) {
  bool missing = false;
  auto text = lumeno::ReadWholeFile(path_, &missing);
  // A missing file leaves decisions_ empty without a log line.
  if (missing) return;
  // A read error is carried into the same Result as a decode error, so both are logged alike and
  // leave decisions_ empty.
  auto decoded = text ? DecodeSiteDecisions(*text) : lumeno::Result<SiteDecisions>(lumeno::Unexpected(text.error()));
  if (!decoded) {
    lumeno::log::Printf("网站设置文件 {} 已损坏，已忽略: {}", path_, decoded.error().message);
    return;
  }
  decisions_ = std::move(*decoded);
}

std::optional<std::string> SiteDecisionFile::TrustedCertificate(std::string_view host) const {
  auto found = decisions_.certificates.find(std::string(host));
  if (found == decisions_.certificates.end()) return std::nullopt;
  return found->second;
}

lumeno::Result<void> SiteDecisionFile::TrustCertificate(const std::string& host, const std::string& fingerprint) {
  decisions_.certificates[host] = fingerprint;
  // The decision stays in memory even when saving fails; only the returned Result tells of the
  // failure.
  return save();
}

std::optional<bool> SiteDecisionFile::Permission(std::string_view origin, std::string_view kind) const {
  auto site = decisions_.permissions.find(std::string(origin));
  if (site == decisions_.permissions.end()) return std::nullopt;
  auto found = site->second.find(std::string(kind));
  if (found == site->second.end()) return std::nullopt;
  return found->second;
}

lumeno::Result<void> SiteDecisionFile::RememberPermission(const std::string& origin, const std::string& kind,
                                                          bool allowed) {
  decisions_.permissions[origin][kind] = allowed;
  return save();
}

std::string SiteDecisionFile::PathBeside(std::string_view configPath) {
  // For example, a/config.json gives a/site_decisions.json.
  return (std::filesystem::path(configPath).parent_path() / "site_decisions.json").string();
}

lumeno::Result<void> SiteDecisionFile::save() {
  std::error_code error;
  // The error code is not checked, so only ReplaceFileContent's result reports a failure to write.
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
  // Only this user's decisions: readable by nobody else.
  return lumeno::ReplaceFileContent(path_, EncodeSiteDecisions(decisions_), 0600);
}

}  // namespace appstate
