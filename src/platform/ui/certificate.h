// A server certificate the web engine refused, as the page area shows it to the user.
#pragma once

#include <string>
#include <vector>

namespace ui {

struct CertificateProblem {
  std::string host;
  std::string subject;
  std::string issuer;
  std::string validFrom;  // "2026-12-17 08:00" in local time
  std::string validUntil;
  std::string fingerprint;           // SHA-256 of the certificate, "AB:CD:…"
  std::vector<std::string> reasons;  // why it was refused, in plain Chinese
  // A certificate was trusted for this host before, and this one is another.
  bool changed = false;

  bool operator==(const CertificateProblem&) const = default;
};

}  // namespace ui
