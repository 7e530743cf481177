// What the certificate panel says about a refused certificate, read from a real one: a
// self-signed certificate with a Chinese organisation, valid 2025-01-01 to 2035-01-01 UTC.
#include <gtest/gtest.h>

#include "platform/web/certificate.h"

namespace web {
namespace {

// The issuer is the same as the subject in this certificate, so the test below can compare the two
// strings whole.
constexpr const char* kSelfSigned = R"(-----BEGIN CERTIFICATE-----
MIIBUDCB96ADAgECAgEBMAoGCCqGSM49BAMCMDIxGTAXBgNVBAMMEGludHJhbmV0
LmV4YW1wbGUxFTATBgNVBAoMDOekuuS+i+WFrOWPuDAeFw0yNTAxMDEwMDAwMDBa
Fw0zNTAxMDEwMDAwMDBaMDIxGTAXBgNVBAMMEGludHJhbmV0LmV4YW1wbGUxFTAT
BgNVBAoMDOekuuS+i+WFrOWPuDBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABGyf
Iz1J+Lfoc/jol9GSHpl7H8ONhNZwrUviPZJtcHIvpBqNuQnnpkGZilvDLWQjA18w
4+zRB9h376ZlDkoC8TowCgYIKoZIzj0EAwIDSAAwRQIgZsqvR7DQb9KNR7zV+SZO
0BTTBriXhOEuASCJMNKPDQUCIQDcKMB7heMDXnyT63IhPPzCh2KT8bB6p/pRTIdr
bCM6Jg==
-----END CERTIFICATE-----
)";

TEST(DescribeCertificate, ShowsNamesDatesFingerprintAndReasons) {
  g_autoptr(GError) error = nullptr;
  // A length of -1 makes GLib read the PEM text up to its terminating NUL. If parsing fails, the
  // certificate is null and error is set, and the assertion message reads that error.
  g_autoptr(GTlsCertificate) certificate = g_tls_certificate_new_from_pem(kSelfSigned, -1, &error);
  ASSERT_NE(certificate, nullptr) << error->message;
  auto errors = static_cast<GTlsCertificateFlags>(G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_BAD_IDENTITY);
  ui::CertificateProblem problem = DescribeCertificate(certificate, errors, "10.0.0.8");
  EXPECT_NE(problem.subject.find("CN=intranet.example"), std::string::npos) << problem.subject;
  // The organisation must come through as UTF-8 text, because an escaped form would not contain
  // these bytes.
  EXPECT_NE(problem.subject.find("示例公司"), std::string::npos) << problem.subject;
  EXPECT_EQ(problem.issuer, problem.subject);
  // The test runs with TZ=UTC.
  EXPECT_EQ(problem.validFrom, "2025-01-01 00:00");
  EXPECT_EQ(problem.validUntil, "2035-01-01 00:00");
  // The fingerprint is 32 uppercase hex pairs joined by colons.
  EXPECT_EQ(problem.fingerprint,
            "5E:B1:51:F9:35:E7:B7:07:DB:11:88:5A:FA:03:FA:3D:5E:7B:62:7B:7B:C3:FF:24:93:E9:53:A5:F7:CC:C3:45");
  ASSERT_EQ(problem.reasons.size(), 2u);
  // The unknown-CA reason comes first and the identity reason second.
  EXPECT_NE(problem.reasons[1].find("10.0.0.8"), std::string::npos);
  EXPECT_FALSE(problem.changed);
}

TEST(CertificateReasons, OneSentencePerFlagAndNeverNone) {
  struct Case {
    // The flags are held as an int because OR-ing two enumerators gives an int in C++.
    int flags;
    std::size_t count;
    const char* first;
  } cases[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, 1, "证书不是由本机信任的证书机构签发的"},
      {G_TLS_CERTIFICATE_EXPIRED, 1, "证书已经过期"},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED | G_TLS_CERTIFICATE_REVOKED, 2, "证书尚未生效"},
      {G_TLS_CERTIFICATE_INSECURE | G_TLS_CERTIFICATE_GENERIC_ERROR, 2, "证书使用了不安全的算法"},
      {0, 1, "证书无法通过验证"},
  };
  for (const Case& c : cases) {
    // The host is passed although no case sets BAD_IDENTITY.
    auto reasons = CertificateReasons(static_cast<GTlsCertificateFlags>(c.flags), "erp.example");
    ASSERT_EQ(reasons.size(), c.count) << c.flags;
    EXPECT_TRUE(reasons[0].starts_with(c.first)) << reasons[0];
  }
}

}  // namespace
}  // namespace web
