/*
 * Loads a separately shipped network module and forwards the program's network, digest, signature
 * and archive calls to its table of functions. Load opens the module through LoadModule, looks up
 * the exported table function with dlsym and calls it to obtain the table. module() caches that
 * result, including a failure, so every forwarder below shares one load. When no table is
 * available, IsAllowedAddress answers false and HttpGet, VerifyDigest and UnpackArchive return the
 * load error. In that case Sha256 keeps a null handle, and Finish returns an all-zero Digest.
 */
#include "platform/update/network_module.h"

#include <dlfcn.h>

#include <memory>

#include "core/loadable_module.h"
#include "core/log.h"
#include "core/try.h"

namespace update {
namespace network {

lumeno::Result<const Functions*> Load(const std::string& path) {
  auto handle = lumeno::LoadModule(path, "网络组件", kVersionSymbol, {kFunctionsSymbol});
  LUMENO_TRY(handle);
  // The exported symbol names a function that returns the table. Calling it yields the pointer
  // that module() caches for every forwarder.
  return reinterpret_cast<FunctionsFunction>(dlsym(*handle, kFunctionsSymbol))();
}

}  // namespace network

namespace {

// Loaded once, by whichever thread asks first; a failure stays the answer for the run.
const lumeno::Result<const network::Functions*>& module() {
  static const lumeno::Result<const network::Functions*> loaded = [] {
    auto functions = network::Load(lumeno::ModuleBesideProgram(network::kFileName));
    if (!functions) lumeno::log::Line(functions.error().message);
    return functions;
  }();
  return loaded;
}

}  // namespace

bool IsAllowedAddress(std::string_view url) {
  const auto& functions = module();
  // An unloaded module admits no address.
  return functions && (*functions)->isAllowedAddress(url);
}

lumeno::Result<void> HttpGet(const Config& config, const std::string& url, const HttpSink& sink, std::stop_token cancel,
                             Milliseconds deadline) {
  const auto& functions = module();
  LUMENO_TRY(functions);
  return (*functions)->httpGet(config, url, sink, std::move(cancel), deadline);
}

struct Sha256::Context {
  // The module's digest; null without a module.
  void* digest = nullptr;
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
  // digest is set only when the table loaded, so a non-null digest later implies module() holds a
  // table.
  if (const auto& functions = module()) context_->digest = (*functions)->newSha256();
}

Sha256::~Sha256() {
  // Dereferencing module() is sound here because the digest check above implies the load
  // succeeded.
  if (context_->digest != nullptr) (*module())->deleteSha256(context_->digest);
}

void Sha256::Update(std::string_view data) {
  if (context_->digest != nullptr) (*module())->updateSha256(context_->digest, data);
}

Digest Sha256::Finish() { return context_->digest != nullptr ? (*module())->finishSha256(context_->digest) : Digest{}; }

lumeno::Result<void> VerifyDigest(std::string_view publicKeyBase64, const Digest& digest,
                                  std::string_view signatureBase64) {
  const auto& functions = module();
  LUMENO_TRY(functions);
  return (*functions)->verifyDigest(publicKeyBase64, digest, signatureBase64);
}

lumeno::Result<UnpackedTree> UnpackArchive(const std::filesystem::path& archive,
                                           const std::filesystem::path& destination, std::stop_token cancel) {
  const auto& functions = module();
  LUMENO_TRY(functions);
  return (*functions)->unpackArchive(archive, destination, std::move(cancel));
}

}  // namespace update
