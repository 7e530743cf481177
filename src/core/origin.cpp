#include "core/origin.h"

#include <glib.h>

#include <algorithm>

#include "core/quote.h"

namespace lumeno {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(g_ascii_tolower(c)); });
  return out;
}

int defaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return -1;
}

}  // namespace

Result<std::string> UrlOrigin(std::string_view url) {
  std::string text(url);
  g_autofree char* scheme = nullptr;
  g_autofree char* host = nullptr;
  int port = -1;
  g_autoptr(GError) error = nullptr;
  // Without flags GLib decodes the host's percent escapes and turns an internationalised host
  // into its ASCII form, as the web engine does with the address it commits.
  if (!g_uri_split(text.c_str(), G_URI_FLAGS_NONE, &scheme, nullptr, &host, &port, nullptr, nullptr, nullptr, &error)) {
    return Fail("parse " + Quote(text) + ": " + (error != nullptr ? error->message : "the URL cannot be parsed"));
  }
  std::string hostText = host != nullptr ? lower(host) : "";
  // "example.com." names the same host as "example.com".
  while (hostText.size() > 1 && hostText.ends_with('.')) hostText.pop_back();
  if (scheme == nullptr || *scheme == '\0' || hostText.empty() || hostText == ".")
    return Fail("URL 缺少协议或主机，请写完整: " + Quote(text));

  std::string origin = lower(scheme);
  bool isDefaultPort = port == defaultPort(origin);
  origin += "://";
  // The parser hands back an IP literal without its brackets; the origin keeps them.
  bool ipLiteral = hostText.find(':') != std::string::npos;
  origin += ipLiteral ? "[" + hostText + "]" : hostText;
  if (port >= 0 && !isDefaultPort) origin += ":" + std::to_string(port);
  return origin;
}

bool OriginTrusted(std::string_view uri, const std::vector<std::string>& trustedOrigins) {
  std::size_t colon = uri.find(':');
  if (colon != std::string_view::npos) {
    std::string scheme = lower(uri.substr(0, colon));
    if (scheme == "about" || scheme == "file") return true;
  }
  auto origin = UrlOrigin(uri);
  if (!origin) return false;
  return std::any_of(trustedOrigins.begin(), trustedOrigins.end(), [&](const std::string& trusted) {
    std::string_view candidate = trusted;
    if (candidate.ends_with('/')) candidate.remove_suffix(1);
    // The trusted side goes through the same function, so "http://h:80" matches "http://h".
    auto normal = UrlOrigin(candidate);
    return normal && *normal == *origin;
  });
}

}  // namespace lumeno
