/*
 * Turns a URI into a lower-case origin with GLib's URI parser and decides whether a page may call.
 * "about" and "file" URIs pass on their scheme alone. Any other URI passes only when its origin
 * equals one of the trusted origins, compared without case and with one trailing slash dropped.
 */
#include "platform/web/trust.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace web {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

std::optional<std::string> OriginOf(std::string_view uri) {
  std::string text(uri);
  // G_URI_FLAGS_ENCODED leaves percent escapes as they are; a URI GLib cannot parse has no origin.
  g_autoptr(GUri) parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (parsed == nullptr) return std::nullopt;
  const char* scheme = g_uri_get_scheme(parsed);
  const char* host = g_uri_get_host(parsed);
  if (scheme == nullptr || host == nullptr || *scheme == '\0' || *host == '\0') return std::nullopt;
  std::string origin = lower(scheme) + "://";
  // An IPv6 literal keeps its brackets in an origin.
  bool ipv6 = std::string_view(host).find(':') != std::string_view::npos;
  origin += ipv6 ? "[" + lower(host) + "]" : lower(host);
  if (int port = g_uri_get_port(parsed); port >= 0) origin += ":" + std::to_string(port);
  return origin;
}

bool IsTrusted(std::string_view uri, const std::vector<std::string>& trustedOrigins) {
  std::string scheme = lower(uri.substr(0, uri.find(':')));
  if (uri.find(':') != std::string_view::npos && (scheme == "about" || scheme == "file")) return true;
  auto origin = OriginOf(uri);
  if (!origin) return false;
  return std::any_of(trustedOrigins.begin(), trustedOrigins.end(), [&](const std::string& trusted) {
    std::string_view candidate = trusted;
    if (candidate.ends_with('/')) candidate.remove_suffix(1);
    return lower(candidate) == *origin;
  });
}

}  // namespace web
