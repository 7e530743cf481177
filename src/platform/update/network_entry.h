// The entry points of the network module (lumeno-net.so), as the program looks them up: what
// fetches and checks downloads (the HTTP client on libcurl, SHA-256 and Ed25519 on OpenSSL,
// archive unpacking on libarchive), with the libraries it links. The program loads it at the first
// request or check (network_module.h), seconds after start, so its start maps none of them.
#pragma once

#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/error.h"
#include "platform/update/archive_unpack.h"
#include "platform/update/config.h"
#include "platform/update/http_client.h"
#include "platform/update/signature.h"

namespace update::network {

inline constexpr const char* kFileName = "lumeno-net.so";

// The program version the module was built for: `const char* ()`.
inline constexpr const char* kVersionSymbol = "lumeno_net_module_version";

// The module's functions: `const Functions* ()`; the table lives as long as the module.
inline constexpr const char* kFunctionsSymbol = "lumeno_net_functions";

// The same functions as the headers above declare; a digest in progress is the module's own
// object, opaque to the program.
struct Functions {
  bool (*isAllowedAddress)(std::string_view url);
  lumeno::Result<void> (*httpGet)(const Config& config, const std::string& url, const HttpSink& sink,
                                  std::stop_token cancel, Milliseconds deadline);
  void* (*newSha256)();
  void (*updateSha256)(void* digest, std::string_view data);
  Digest (*finishSha256)(void* digest);
  void (*deleteSha256)(void* digest);
  lumeno::Result<void> (*verifyDigest)(std::string_view publicKeyBase64, const Digest& digest,
                                       std::string_view signatureBase64);
  lumeno::Result<UnpackedTree> (*unpackArchive)(const std::filesystem::path& archive,
                                                const std::filesystem::path& destination, std::stop_token cancel);
};
using FunctionsFunction = const Functions* (*)();

}  // namespace update::network
