// An Ed25519 key pair made for one test, signing the SHA-256 digest of a byte string.
#pragma once

#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace update::test {

std::string EncodeBase64(const std::string& bytes);

class SigningKey {
 public:
  SigningKey();
  ~SigningKey();
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  // The 32-byte public key as standard Base64.
  std::string PublicKey() const;
  // Base64 of the signature over the SHA-256 digest of `bytes`.
  std::string Sign(const std::string& bytes) const;

 private:
  EVP_PKEY* key_ = nullptr;
};

}  // namespace update::test
