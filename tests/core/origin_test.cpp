// The one origin function, for the trusted side and the committed side alike.
#include "core/origin.h"

#include <gtest/gtest.h>

namespace lumeno {
namespace {

TEST(UrlOrigin, WritesEveryFormOfAnAddressTheSameWay) {
  struct Case {
    const char* url;
    const char* origin;
  } cases[] = {
      {"https://h:443/", "https://h"},
      {"http://h:80/", "http://h"},
      {"http://127.0.0.1:80/page.html", "http://127.0.0.1"},
      {"https://h:80/", "https://h:80"},
      {"http://h:443/", "http://h:443"},
      {"HTTP://X:0080/", "http://x"},
      {"wss://h:443/socket", "wss://h"},
      {"http://h:8080/a?b#c", "http://h:8080"},
      {"http://BÜCHER.de/", "http://xn--bcher-kva.de"},
      {"http://xn--bcher-kva.de/", "http://xn--bcher-kva.de"},
      {"http://%E4%BE%8B.cn/", "http://xn--fsq.cn"},
      {"http://ex%41mple.com/", "http://example.com"},
      {"http://example.com./", "http://example.com"},
      {"http://example.com.:80", "http://example.com"},
      {"http://[::1]:80/", "http://[::1]"},
      {"http://[::1]:9000/", "http://[::1]:9000"},
      {"http://user:pw@erp.example:8080/", "http://erp.example:8080"},
  };
  for (const Case& test : cases) {
    auto origin = UrlOrigin(test.url);
    ASSERT_TRUE(origin) << test.url << ": " << origin.error().message;
    EXPECT_EQ(*origin, test.origin) << test.url;
  }
  // Refused: an empty string, a bare path, a file URL with no host, a host that is only a dot, and
  // an unclosed IPv6 bracket.
  for (const char* url : {"", "/path", "file:///etc/hosts", "http://./", "http://[::1"})
    EXPECT_FALSE(UrlOrigin(url)) << url;
}

// OriginTrusted passes both the listed origin and the page URI through the same normalising and
// compares whole origins. A host that only begins with the listed one does not match, nor does one
// that names it in the query, nor one with a different scheme or port. The table expects
// about:blank and file: pages to pass for any listed origin, and data: URIs, non-URIs and empty
// text to fail.
TEST(OriginTrusted, ComparesBothSidesAfterTheSameNormalising) {
  struct Case {
    const char* trusted;
    const char* uri;
    bool allowed;
  } cases[] = {
      // A project written with its default port commits without it, and the other way round.
      {"http://127.0.0.1:80", "http://127.0.0.1/page.html", true},
      {"http://127.0.0.1", "http://127.0.0.1:80/page.html", true},
      {"https://erp.example:443/", "https://erp.example/login", true},
      {"http://BÜCHER.de", "http://xn--bcher-kva.de/", true},
      {"http://erp.example.", "http://erp.example/", true},
      {"http://erp.example.com:8080/", "http://erp.example.com:8080/index.html?x=1#y", true},
      {"http://erp.example.com:8080/", "HTTP://ERP.Example.COM:8080", true},
      {"http://erp.example.com:8080/", "http://user:pw@erp.example.com:8080/", true},
      {"http://erp.example.com:8080/", "http://erp.example.com/", false},
      {"http://erp.example.com:8080/", "https://erp.example.com:8080/", false},
      {"http://erp.example.com:8080/", "http://erp.example.com.evil:8080/", false},
      {"http://erp.example.com:8080/", "http://evil/?http://erp.example.com:8080", false},
      {"http://[::1]:9000", "http://[::1]:9000/a", true},
      {"https://h", "http://h:443/", false},
      {"http://h", "about:blank", true},
      {"http://h", "file:///tmp/page.html", true},
      {"http://h", "data:text/html,hi", false},
      {"http://h", "not a uri", false},
      {"http://h", "", false},
  };
  for (const Case& test : cases)
    EXPECT_EQ(OriginTrusted(test.uri, {test.trusted}), test.allowed) << test.trusted << " / " << test.uri;
  // With an empty list, a well-formed http URI is refused.
  EXPECT_FALSE(OriginTrusted("http://h/", {}));
}

}  // namespace
}  // namespace lumeno
