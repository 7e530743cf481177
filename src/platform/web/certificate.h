// What a refused server certificate says about itself, read from the TLS library's object.
#pragma once

#include <gio/gio.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/certificate.h"

namespace web {

// SHA-256 of the certificate's DER bytes as colon-separated upper-case hex.
std::string CertificateFingerprint(GTlsCertificate* certificate);

// The reasons behind `errors`, one plain Chinese sentence each, in a fixed order.
std::vector<std::string> CertificateReasons(GTlsCertificateFlags errors, std::string_view host);

// Subject, issuer, validity, fingerprint and reasons of a certificate refused for `host`.
ui::CertificateProblem DescribeCertificate(GTlsCertificate* certificate, GTlsCertificateFlags errors,
                                           std::string_view host);

}  // namespace web
