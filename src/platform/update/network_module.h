// The program's side of the network module (network_entry.h). The program links none of curl,
// OpenSSL or libarchive: its HttpGet, IsAllowedAddress, Sha256, VerifyDigest and UnpackArchive
// (network_module.cpp) forward to the module beside it, loaded by the first of them to run (on the
// updater's or the catalogue's thread, seconds after start). Tests and benchmarks link the real
// functions instead (lumeno_update_net).
//
// A module that cannot be loaded (missing, or of another version after an update) is logged once
// and every call fails with that reason: requests and signature checks fail, no address is
// allowed and no archive unpacked. A digest then stays empty, which nothing reads but VerifyDigest,
// which fails the same way.
#pragma once

#include <string>

#include "core/error.h"
#include "platform/update/network_entry.h"

namespace update::network {

// Loads the module at `path`, from any thread. The program's calls load the one beside it once
// (core/loadable_module.h).
lumeno::Result<const Functions*> Load(const std::string& path);

}  // namespace update::network
