/*
 * Turns the web engine's main-frame load errors into failure kinds for the failure panel, and
 * spots loads the engine refused without any error. ClassifyLoadError looks at the error's domain
 * first: WebKit network and policy errors, the GLib resolver, TLS and I/O errors, and libsoup
 * session errors. Only when no domain rule decides does it read the message text. RefusedLoad
 * compares the address asked for with the one the view committed. HostOf gives both paths the host
 * to show. None of these functions keep state.
 */
#include "platform/web/load_failure.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <webkit/webkit.h>

namespace web {
namespace {

// Plain, case-sensitive substring test: "Refused" would not match "refused".
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

std::optional<ui::LoadFailureKind> ClassifyLoadError(std::string_view domain, int code, std::string_view message) {
  using Kind = ui::LoadFailureKind;
  // Domains arrive as names, not quarks, so each is compared with its quark's string (callers pass
  // g_quark_to_string of the error's domain).
  if (domain == g_quark_to_string(WEBKIT_NETWORK_ERROR)) {
    if (code == WEBKIT_NETWORK_ERROR_CANCELLED) return std::nullopt;
    // Other network codes fall through to the message checks below.
    if (code == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) return Kind::UnsupportedScheme;
  }
  if (domain == g_quark_to_string(WEBKIT_POLICY_ERROR)) {
    switch (code) {
      // Returns nullopt because no panel is shown when the policy changed under the load, such as
      // a load that became a download.
      case WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE: return std::nullopt;
      case WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI: return Kind::UnsupportedScheme;
      case WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT: return Kind::BlockedPort;
      // Any other policy refusal is shown as Blocked.
      default: return Kind::Blocked;
    }
  }
  if (domain == g_quark_to_string(G_RESOLVER_ERROR)) return Kind::HostNotFound;
  if (domain == g_quark_to_string(G_TLS_ERROR)) return Kind::Tls;
  // I/O codes not listed here break out and are judged by their message.
  if (domain == g_quark_to_string(G_IO_ERROR)) {
    switch (code) {
      case G_IO_ERROR_CANCELLED: return std::nullopt;
      case G_IO_ERROR_HOST_NOT_FOUND: return Kind::HostNotFound;
      case G_IO_ERROR_CONNECTION_REFUSED: return Kind::ConnectionRefused;
      case G_IO_ERROR_TIMED_OUT: return Kind::TimedOut;
      case G_IO_ERROR_CONNECTION_CLOSED:
      case G_IO_ERROR_NOT_CONNECTED: return Kind::ConnectionReset;
      default: break;
    }
  }
  if (domain == g_quark_to_string(SOUP_SESSION_ERROR) && code == SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS)
    return Kind::TooManyRedirects;
  // The engine sometimes passes the network's failure on under its own domain: read the text.
  if (contains(message, "resolv") || contains(message, "not known")) return Kind::HostNotFound;
  // The first match wins, so the order matters: a message holding both "refused" and "timed out"
  // is ConnectionRefused.
  if (contains(message, "refused")) return Kind::ConnectionRefused;
  if (contains(message, "reset") || contains(message, "closed")) return Kind::ConnectionReset;
  if (contains(message, "timed out") || contains(message, "timeout")) return Kind::TimedOut;
  if (contains(message, "TLS") || contains(message, "certificate")) return Kind::Tls;
  if (contains(message, "redirect")) return Kind::TooManyRedirects;
  if (contains(message, "URLs are disabled")) return Kind::UnsupportedScheme;
  // Anything left is Other, an empty message included.
  return Kind::Other;
}

// A null address is parsed as the empty string; no parse or no host gives "".
std::string HostOf(const char* uri) {
  g_autoptr(GUri) parsed = g_uri_parse(uri != nullptr ? uri : "", G_URI_FLAGS_NONE, nullptr);
  const char* host = parsed != nullptr ? g_uri_get_host(parsed) : nullptr;
  return host != nullptr ? host : "";
}

std::optional<ui::LoadFailure> RefusedLoad(std::string_view requested, std::string_view committed) {
  constexpr std::string_view kEmpty = "about:blank";
  if (committed != kEmpty || requested.empty() || requested == kEmpty) return std::nullopt;
  // Copied into a NUL-terminated string for g_uri_parse, and kept as the failure's url.
  std::string url(requested);
  g_autoptr(GUri) parsed = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  const char* host = parsed != nullptr ? g_uri_get_host(parsed) : nullptr;
  // Only a port the address names can be refused: the default ports of the web never are.
  bool namesPort = parsed != nullptr && g_uri_get_port(parsed) != -1;
  return ui::LoadFailure{.kind = namesPort ? ui::LoadFailureKind::BlockedPort : ui::LoadFailureKind::Blocked,
                         .url = url,
                         .host = host != nullptr ? host : ""};
}

}  // namespace web
