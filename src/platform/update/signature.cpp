// SHA-256 and Ed25519 through OpenSSL's EVP interface.
#include "platform/update/signature.h"

#include <openssl/evp.h>

namespace update {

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
  EVP_DigestFinal_ex(context_->digest, digest.data(), &length);
  return digest;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (text.size() % 4 != 0) return std::nullopt;

  auto valueOf = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    bool last = at + 4 == text.size();
    int padding = 0;
    std::uint32_t group = 0;
    for (std::size_t index = 0; index < 4; ++index) {
      char c = text[at + index];
      if (c == '=') {
        // Padding only at the end of the last group, at most two characters.
        if (!last || index < 2) return std::nullopt;
        ++padding;
        group <<= 6;
        continue;
      }
      int value = valueOf(c);
      if (value < 0 || padding > 0) return std::nullopt;
      group = (group << 6) | std::uint32_t(value);
    }
    bytes.push_back(std::uint8_t(group >> 16));
    if (padding < 2) bytes.push_back(std::uint8_t(group >> 8));
    if (padding < 1) bytes.push_back(std::uint8_t(group));
  }
  return bytes;
}

lumeno::Result<void> VerifyDigest(std::string_view publicKeyBase64, const Digest& digest,
                                  std::string_view signatureBase64) {
  auto key = DecodeBase64(publicKeyBase64);
  if (!key || key->size() != 32) return lumeno::Fail("invalid update public key");
  EVP_PKEY* publicKey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key->data(), key->size());
  if (!publicKey) return lumeno::Fail("invalid update public key");

  auto signature = DecodeBase64(signatureBase64);
  bool verified = false;
  if (signature && signature->size() == 64) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, publicKey) == 1) {
      verified = EVP_DigestVerify(context, signature->data(), signature->size(), digest.data(), digest.size()) == 1;
    }
    EVP_MD_CTX_free(context);
  }
  EVP_PKEY_free(publicKey);
  if (!verified) return lumeno::Fail("the update is not signed with the app's key");
  return {};
}

}  // namespace update
