// SHA-256 and Ed25519 through OpenSSL's EVP interface.
#include "platform/update/signature.h"

#include <openssl/evp.h>

#include "platform/update/base64.h"

namespace update {

// Owning the OpenSSL context lets Sha256's defaulted destructor free it.
struct Sha256::Context {
  EVP_MD_CTX* digest = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(digest); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) { EVP_DigestInit_ex(context_->digest, EVP_sha256(), nullptr); }
Sha256::~Sha256() = default;

void Sha256::Update(std::string_view data) { EVP_DigestUpdate(context_->digest, data.data(), data.size()); }

Digest Sha256::Finish() {
  Digest digest{};
  unsigned int length = 0;
  // A SHA-256 result fills the 32-byte Digest exactly, so the written length is not needed.
  EVP_DigestFinal_ex(context_->digest, digest.data(), &length);
  return digest;
}

lumeno::Result<void> VerifyDigest(std::string_view publicKeyBase64, const Digest& digest,
                                  std::string_view signatureBase64) {
  auto key = DecodeBase64(publicKeyBase64);
  // Ed25519 public keys are 32 raw bytes. Any other decoded length is rejected before OpenSSL sees
  // it.
  if (!key || key->size() != 32) return lumeno::Fail("invalid update public key");
  EVP_PKEY* publicKey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key->data(), key->size());
  if (!publicKey) return lumeno::Fail("invalid update public key");

  auto signature = DecodeBase64(signatureBase64);
  bool verified = false;
  // A signature that does not decode to 64 bytes leaves verified false and gets the same error as
  // a wrong signature.
  if (signature && signature->size() == 64) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 is one-shot with no separate hash, so the 32-byte digest itself is the signed
    // message.
    if (context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, publicKey) == 1) {
      verified = EVP_DigestVerify(context, signature->data(), signature->size(), digest.data(), digest.size()) == 1;
    }
    EVP_MD_CTX_free(context);
  }
  // The key is freed on every path after it was created.
  EVP_PKEY_free(publicKey);
  if (!verified) return lumeno::Fail("the update is not signed with the app's key");
  return {};
}

}  // namespace update
