// Test keys through OpenSSL.
#include "support/signing_key.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <vector>

namespace update::test {

std::string EncodeBase64(const std::string& bytes) {
  // EVP_EncodeBlock writes four characters for each started group of three bytes plus a closing
  // NUL, so the 32-byte public key needs 4 * 11 + 1 = 45 characters.
  std::vector<unsigned char> text(4 * ((bytes.size() + 2) / 3) + 1);
  int length = EVP_EncodeBlock(text.data(), reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  // The returned length leaves out the NUL, so the string holds only the Base64 text.
  return std::string(reinterpret_cast<char*>(text.data()), std::size_t(length));
}

SigningKey::SigningKey() {
  // A fresh Ed25519 pair is generated for every SigningKey, and the generation context is freed as
  // soon as the key exists.
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  EVP_PKEY_keygen_init(context);
  EVP_PKEY_keygen(context, &key_);
  EVP_PKEY_CTX_free(context);
}

SigningKey::~SigningKey() { EVP_PKEY_free(key_); }

std::string SigningKey::PublicKey() const {
  // An Ed25519 public key is 32 bytes, so the buffer is sized for exactly that before the raw key
  // is copied in.
  std::string raw(32, '\0');
  std::size_t length = raw.size();
  EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char*>(raw.data()), &length);
  return EncodeBase64(raw);
}

std::string SigningKey::Sign(const std::string& bytes) const {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  // The key signs the 32-byte SHA-256 digest, not the bytes themselves; Ed25519 takes no separate
  // digest type, hence the null digest in the init call.
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  std::string signature(64, '\0');
  std::size_t length = signature.size();
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_);
  EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length, digest, sizeof digest);
  EVP_MD_CTX_free(context);
  return EncodeBase64(signature);
}

}  // namespace update::test
