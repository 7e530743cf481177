// A loopback update server for installation and cycle tests: files by path, each with an
// optional way to misbehave.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/update/manifest.h"
#include "support/loopback_server.h"
#include "support/signing_key.h"

namespace update::test {

class ReleaseServer {
 public:
  ReleaseServer()
      : server_(std::make_unique<LoopbackServer>([this](const Request& request) { return reply(request); })) {}

  // Serves `reply` at `path` from now on.
  void Put(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }
  void PutFile(const std::string& path, std::string body) { Put(path, Ok(std::move(body))); }

  std::string Url(const std::string& path) const { return server_->Url(path); }
  int Count(const std::string& path) const { return server_->Count(path); }
  int RequestCount() const { return int(server_->Requests().size()); }

  // A download record for `bytes` served at `path`, signed with `key`.
  Download Publish(const std::string& path, const std::string& bytes, const SigningKey& key) {
    PutFile(path, bytes);
    return Download{Url(path), std::int64_t(bytes.size()), key.Sign(bytes)};
  }

 private:
  Reply reply(const Request& request) {
    std::lock_guard lock(mutex_);
    auto found = replies_.find(request.path);
    if (found == replies_.end()) return Status(404, "Not Found");
    return found->second;
  }

  std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::unique_ptr<LoopbackServer> server_;
};

}  // namespace update::test
