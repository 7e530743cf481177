// Which committed addresses may call the bridge.
#include <gtest/gtest.h>

#include "platform/web/trust.h"

namespace web {
namespace {

TEST(Trust, DecidesByOrigin) {
  std::vector<std::string> trusted = {"http://erp.example.com:8080/"};
  // A match needs the same scheme, host and port, compared case-insensitively, while path, query,
  // fragment and user info are ignored. A trusted host that is only a prefix of the real host, or
  // that appears inside the query, does not match. about:blank and file: URIs pass, but data: URIs
  // do not.
  struct Case {
    std::string_view uri;
    bool allowed;
  } cases[] = {
      {"http://erp.example.com:8080/index.html?x=1#y", true},
      {"HTTP://ERP.Example.COM:8080", true},
      {"http://user:pw@erp.example.com:8080/", true},
      {"http://erp.example.com/", false},            // other port
      {"https://erp.example.com:8080/", false},      // other scheme
      {"http://erp.example.com.evil:8080/", false},
      {"http://evil/?http://erp.example.com:8080", false},
      {"about:blank", true},
      {"file:///tmp/page.html", true},
      {"data:text/html,hi", false},
      {"not a uri", false},
      {"", false},
  };
  for (const Case& test : cases) EXPECT_EQ(IsTrusted(test.uri, trusted), test.allowed) << test.uri;
  // An empty trusted list refuses even an address that would otherwise match.
  EXPECT_FALSE(IsTrusted("http://erp.example.com:8080/", {}));
  // A bracketed IPv6 host matches, and so does a trusted entry with no trailing slash.
  EXPECT_TRUE(IsTrusted("http://[::1]:9000/a", {"http://[::1]:9000"}));
}

}  // namespace
}  // namespace web
