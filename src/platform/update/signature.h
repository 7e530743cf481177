// Integrity of downloads: streaming SHA-256 and the Ed25519 signature over the raw digest.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/error.h"

namespace update {

using Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void Update(std::string_view data);
  Digest Finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// Verifies `signatureBase64` (64 bytes) over the digest with the Base64 Ed25519 public key.
// Errors: "invalid update public key", "the update is not signed with the app's key".
lumeno::Result<void> VerifyDigest(std::string_view publicKeyBase64, const Digest& digest,
                                  std::string_view signatureBase64);

}  // namespace update
