/*
 * Turns a GTlsCertificate refused for a host into the fields of a ui::CertificateProblem: subject,
 * issuer, local validity times, a SHA-256 fingerprint and one sentence per verification flag.
 * DescribeCertificate calls the helpers in turn, and they free the strings, dates and bytes the
 * GLib getters hand over. Missing values become a fixed fallback text instead of empty fields.
 */
#include "platform/web/certificate.h"

#include <fmt/format.h>

namespace web {
namespace {

// Takes ownership of `time` and releases it. A null time (no date on the certificate) or a failed
// format yields the fallback text; otherwise the result is year-month-day hour:minute in the local
// time zone.
std::string localTime(GDateTime* time) {
  if (time == nullptr) return "未知";
  g_autoptr(GDateTime) local = g_date_time_to_local(time);
  g_autofree char* text = g_date_time_format(local, "%Y-%m-%d %H:%M");
  g_date_time_unref(time);
  return text != nullptr ? text : "未知";
}

// Takes ownership of `owned`; null and empty strings both give `fallback`.
std::string textOr(char* owned, std::string_view fallback) {
  std::string text = owned != nullptr && *owned != '\0' ? owned : std::string(fallback);
  g_free(owned);
  return text;
}

}  // namespace

std::string CertificateFingerprint(GTlsCertificate* certificate) {
  GByteArray* der = nullptr;
  g_object_get(certificate, "certificate", &der, nullptr);
  if (der == nullptr) return "";
  g_autofree char* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, der->data, der->len);
  g_byte_array_unref(der);
  std::string fingerprint;
  // SHA-256 gives 64 lower-case hex digits, taken here in pairs, so "ab0f…" becomes "AB:0F:…": 32
  // groups joined by 31 colons.
  for (const char* digit = hex; *digit != '\0'; digit += 2) {
    if (!fingerprint.empty()) fingerprint += ':';
    fingerprint += g_ascii_toupper(digit[0]);
    fingerprint += g_ascii_toupper(digit[1]);
  }
  return fingerprint;
}

std::vector<std::string> CertificateReasons(GTlsCertificateFlags errors, std::string_view host) {
  std::vector<std::string> reasons;
  if (errors & G_TLS_CERTIFICATE_UNKNOWN_CA)
    reasons.emplace_back("证书不是由本机信任的证书机构签发的（例如自签名证书或公司内部的证书机构）。");
  if (errors & G_TLS_CERTIFICATE_BAD_IDENTITY)
    reasons.push_back(fmt::format("证书上的名称与网站的地址 {} 不符。", host));
  if (errors & G_TLS_CERTIFICATE_NOT_ACTIVATED) reasons.emplace_back("证书尚未生效（也可能是本机的时间不对）。");
  if (errors & G_TLS_CERTIFICATE_EXPIRED) reasons.emplace_back("证书已经过期（也可能是本机的时间不对）。");
  if (errors & G_TLS_CERTIFICATE_REVOKED) reasons.emplace_back("证书已被签发机构吊销。");
  if (errors & G_TLS_CERTIFICATE_INSECURE) reasons.emplace_back("证书使用了不安全的算法。");
  // The generic sentence is added when its flag is set or no other flag matched, so the list is
  // never empty; errors of 0 give just that one sentence.
  if ((errors & G_TLS_CERTIFICATE_GENERIC_ERROR) || reasons.empty()) reasons.emplace_back("证书无法通过验证。");
  return reasons;
}

ui::CertificateProblem DescribeCertificate(GTlsCertificate* certificate, GTlsCertificateFlags errors,
                                           std::string_view host) {
  return ui::CertificateProblem{
      .host = std::string(host),
      .subject = textOr(g_tls_certificate_get_subject_name(certificate), "未知"),
      .issuer = textOr(g_tls_certificate_get_issuer_name(certificate), "未知"),
      .validFrom = localTime(g_tls_certificate_get_not_valid_before(certificate)),
      .validUntil = localTime(g_tls_certificate_get_not_valid_after(certificate)),
      .fingerprint = CertificateFingerprint(certificate),
      .reasons = CertificateReasons(errors, host),
  };
}

}  // namespace web
