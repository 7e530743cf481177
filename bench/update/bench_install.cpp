// Verifying and unpacking a 200 MB update archive, against `sha256sum` + `tar xzf` of the same
// archive in the same run. Prints BENCH lines.
#include <openssl/evp.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/update/archive_unpack.h"
#include "platform/update/signature.h"

namespace {

using Clock = std::chrono::steady_clock;
// 50 files of 4,000,000 bytes each.
constexpr std::size_t kFiles = 50;
constexpr std::size_t kFileBytes = 4'000'000;  // 50 × 4 MB = 200 MB unpacked

// EVP_EncodeBlock writes 4 characters per 3 bytes, rounded up, plus a terminating NUL. The buffer
// has room for that NUL, and the resize drops it. For example, the 32-byte key needs 4 × 11 = 44
// characters in a 45-byte buffer, and the 64-byte signature needs 88.
std::string base64(const unsigned char* bytes, std::size_t length) {
  std::string text(4 * ((length + 2) / 3) + 1, '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, int(length));
  text.resize(std::size_t(written));
  return text;
}

// Program-like content: repeated words with random variation, so gzip compresses it moderately.
void writeContent(const std::filesystem::path& folder) {
  // A fixed seed, so the archive's content is the same in every run.
  std::mt19937_64 random(42);
  const char* words[] = {"update", "lumeno", "archive", "folder", "signal", "window", "offset", "buffer"};
  std::filesystem::create_directories(folder / "lib");
  for (std::size_t index = 0; index < kFiles; ++index) {
    std::string data;
    data.reserve(kFileBytes);
    // Each token is a word, one letter and a number from 0 to 999. The loop can overshoot the
    // size, and the resize trims every file to exactly kFileBytes.
    while (data.size() < kFileBytes) {
      // Separate bits of one 64-bit value choose each part: the low bits choose the word, the bits
      // from 8 up choose the letter, and the bits from 16 up choose the number.
      std::uint64_t value = random();
      data += words[value % 8];
      data += char('a' + (value >> 8) % 26);
      data += std::to_string((value >> 16) % 1000);
    }
    data.resize(kFileBytes);
    // The temporary stream closes at the end of the statement, so each file is complete before tar
    // reads it.
    std::ofstream(folder / "lib" / ("part" + std::to_string(index) + ".bin"), std::ios::binary) << data;
  }
}

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// std::system returns the raw wait status. Any value other than 0 counts as failure and is printed
// with the command.
int run(const std::string& command) {
  int status = std::system(command.c_str());
  if (status != 0) std::fprintf(stderr, "command failed (%d): %s\n", status, command.c_str());
  return status;
}

}  // namespace

// mkdtemp fills in the XXXXXX of the writable buffer in place.
int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumeno-bench-install-XXXXXX").string();
  std::filesystem::path root = ::mkdtemp(pattern.data());
  std::filesystem::path source = root / "source";
  std::filesystem::path archive = root / "update.tar.gz";
  writeContent(source);
  // The archive holds one top-level folder, lib, and the single quotes keep the shell from
  // splitting the paths.
  if (run("tar czf '" + archive.string() + "' -C '" + source.string() + "' lib") != 0) return 1;

  // Sign the archive's digest with a key made for this run.
  EVP_PKEY* key = nullptr;
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  EVP_PKEY_keygen_init(context);
  EVP_PKEY_keygen(context, &key);
  EVP_PKEY_CTX_free(context);
  unsigned char publicKey[32];
  std::size_t publicLength = sizeof publicKey;
  EVP_PKEY_get_raw_public_key(key, publicKey, &publicLength);
  // Hashed in 1 MiB chunks. On the last, partial chunk read() fails but gcount() is still above 0,
  // so that tail is hashed too, and the next read, with gcount() at 0, ends the loop.
  update::Sha256 fileHash;
  {
    std::ifstream stream(archive, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (stream.read(buffer.data(), std::streamsize(buffer.size())) || stream.gcount() > 0)
      fileHash.Update(std::string_view(buffer.data(), std::size_t(stream.gcount())));
  }
  update::Digest digest = fileHash.Finish();
  unsigned char signature[64];
  std::size_t signatureLength = sizeof signature;
  EVP_MD_CTX* signing = EVP_MD_CTX_new();
  // Ed25519 takes no separate digest here, so the message it signs is the 32-byte archive digest
  // itself. That is why the check below goes through VerifyDigest with a freshly computed hash.
  EVP_DigestSignInit(signing, nullptr, nullptr, nullptr, key);
  EVP_DigestSign(signing, signature, &signatureLength, digest.data(), digest.size());
  EVP_MD_CTX_free(signing);
  EVP_PKEY_free(key);
  const std::string publicText = base64(publicKey, sizeof publicKey);
  const std::string signatureText = base64(signature, sizeof signature);

  std::vector<double> ours;
  std::vector<double> tools;
  // Three rounds, each unpacking into new, empty folders.
  for (int round = 0; round < 3; ++round) {
    std::filesystem::path ourFolder = root / ("ours" + std::to_string(round));
    std::filesystem::path toolFolder = root / ("tools" + std::to_string(round));
    std::filesystem::create_directory(ourFolder);
    std::filesystem::create_directory(toolFolder);

    // Our time covers hashing the archive again, verifying the signature and unpacking.
    auto start = Clock::now();
    update::Sha256 hash;
    std::ifstream stream(archive, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (stream.read(buffer.data(), std::streamsize(buffer.size())) || stream.gcount() > 0)
      hash.Update(std::string_view(buffer.data(), std::size_t(stream.gcount())));
    auto verified = update::VerifyDigest(publicText, hash.Finish(), signatureText);
    auto unpacked = update::UnpackArchive(archive, ourFolder, {});
    ours.push_back(seconds(Clock::now() - start));
    // Checked after the time is recorded, so a failure does not skew the timing.
    if (!verified || !unpacked) {
      std::fprintf(stderr, "install failed: %s\n", (!verified ? verified.error() : unpacked.error()).message.c_str());
      return 1;
    }

    // The tools' time includes starting a shell and both processes, and their output is discarded.
    start = Clock::now();
    if (run("sha256sum '" + archive.string() + "' >/dev/null") != 0) return 1;
    if (run("tar xzf '" + archive.string() + "' -C '" + toolFolder.string() + "'") != 0) return 1;
    tools.push_back(seconds(Clock::now() - start));

    // Removal happens outside both timings.
    std::filesystem::remove_all(ourFolder);
    std::filesystem::remove_all(toolFolder);
  }
  std::filesystem::remove_all(root);

  // The best of the three rounds, not the median, is reported for each side.
  double ourBest = *std::min_element(ours.begin(), ours.end());
  double toolBest = *std::min_element(tools.begin(), tools.end());
  std::printf("BENCH update_install_200mb_ms %.0f ms\n", ourBest * 1000);
  std::printf("BENCH update_install_200mb_tools_ms %.0f ms\n", toolBest * 1000);
  // A ratio above 1 means our install was slower than the tools.
  std::printf("BENCH update_install_200mb_vs_tools %.2f x\n", ourBest / toolBest);
  return 0;
}
