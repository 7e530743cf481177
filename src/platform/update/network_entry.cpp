// The network module's entry points (see network_entry.h). Its other objects are compiled with
// hidden visibility, so the functions in the table are the module's own even though the program
// exports functions of the same names (the ones that forward here).
#include "platform/update/network_entry.h"

extern "C" {

__attribute__((visibility("default"))) const char* lumeno_net_module_version() { return LUMENO_VERSION; }

__attribute__((visibility("default"))) const update::network::Functions* lumeno_net_functions() {
  static const update::network::Functions functions{
      .isAllowedAddress = &update::IsAllowedAddress,
      .httpGet = &update::HttpGet,
      .newSha256 = []() -> void* { return new update::Sha256; },
      .updateSha256 = [](void* digest, std::string_view data) { static_cast<update::Sha256*>(digest)->Update(data); },
      .finishSha256 = [](void* digest) { return static_cast<update::Sha256*>(digest)->Finish(); },
      .deleteSha256 = [](void* digest) { delete static_cast<update::Sha256*>(digest); },
      .verifyDigest = &update::VerifyDigest,
      .unpackArchive = &update::UnpackArchive,
  };
  return &functions;
}
}

// The declarations the program looks up must match these definitions.
static_assert(std::is_same_v<decltype(&lumeno_net_functions), update::network::FunctionsFunction>);
