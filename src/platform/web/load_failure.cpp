#include "platform/web/load_failure.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <webkit/webkit.h>

namespace web {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

std::optional<ui::LoadFailureKind> ClassifyLoadError(std::string_view domain, int code, std::string_view message) {
  using Kind = ui::LoadFailureKind;
  if (domain == g_quark_to_string(WEBKIT_NETWORK_ERROR)) {
    if (code == WEBKIT_NETWORK_ERROR_CANCELLED) return std::nullopt;
    if (code == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) return Kind::UnsupportedScheme;
  }
  if (domain == g_quark_to_string(WEBKIT_POLICY_ERROR)) {
    if (code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) return std::nullopt;
    if (code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI) return Kind::UnsupportedScheme;
  }
  if (domain == g_quark_to_string(G_RESOLVER_ERROR)) return Kind::HostNotFound;
  if (domain == g_quark_to_string(G_TLS_ERROR)) return Kind::Tls;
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
  if (contains(message, "refused")) return Kind::ConnectionRefused;
  if (contains(message, "reset") || contains(message, "closed")) return Kind::ConnectionReset;
  if (contains(message, "timed out") || contains(message, "timeout")) return Kind::TimedOut;
  if (contains(message, "TLS") || contains(message, "certificate")) return Kind::Tls;
  if (contains(message, "redirect")) return Kind::TooManyRedirects;
  return Kind::Other;
}

}  // namespace web
