// How the engine's failed main-frame loads read to the user: which kind each error is, and the
// empty page the engine shows instead of an address it refuses without an error.
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include "platform/web/load_failure.h"

namespace web {
namespace {

using Kind = ui::LoadFailureKind;

TEST(ClassifyLoadError, NamesEachFailureAUserCanActOn) {
  struct Case {
    GQuark domain;
    int code;
    const char* message;
    std::optional<Kind> kind;
  };
  const Case cases[] = {
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT,
       "Not allowed to use restricted network port", Kind::BlockedPort},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FAILED, "Load request cancelled", Kind::Blocked},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, "The URL can’t be shown", Kind::UnsupportedScheme},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, "Frame load was interrupted",
       std::nullopt},  // the load became a download
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, "Load request cancelled", std::nullopt},
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, "Could not connect: Connection refused", Kind::ConnectionRefused},
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "Error resolving “nowhere.invalid”", Kind::HostNotFound},
      {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, "Unacceptable TLS certificate", Kind::Tls},
      {SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS, "Too many redirects", Kind::TooManyRedirects},
      {g_quark_from_static_string("WebKitInternal"), 0, "FTP URLs are disabled", Kind::UnsupportedScheme},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(ClassifyLoadError(g_quark_to_string(item.domain), item.code, item.message), item.kind) << item.message;
  }
}

TEST(RefusedLoad, TheEmptyPageInsteadOfTheAddressAskedForIsAFailure) {
  auto port = RefusedLoad("http://127.0.0.1:9/", "about:blank");
  ASSERT_TRUE(port);
  EXPECT_EQ(*port, (ui::LoadFailure{.kind = Kind::BlockedPort, .url = "http://127.0.0.1:9/", .host = "127.0.0.1"}));
  auto other = RefusedLoad("https://erp.example.com/", "about:blank");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->kind, Kind::Blocked);
  EXPECT_EQ(other->host, "erp.example.com");

  // The page asked for, or an empty page that was asked for, is no failure.
  EXPECT_FALSE(RefusedLoad("http://127.0.0.1:8080/", "http://127.0.0.1:8080/"));
  EXPECT_FALSE(RefusedLoad("about:blank", "about:blank"));
  EXPECT_FALSE(RefusedLoad("", "about:blank"));
}

}  // namespace
}  // namespace web
