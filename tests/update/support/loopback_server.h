// A small threaded HTTP/1.1 server on 127.0.0.1 for the updater's tests: one reply per request,
// chosen by a handler, with ways to stay silent or stall in the middle of a body.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace update::test {

struct Request {
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
};

struct Reply {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Accept the request and never answer it.
  bool silent = false;
  // Send this many bytes of the body, then hold the connection open without sending more.
  std::optional<std::size_t> stallAfter;
  // After the headers, send one byte of "x" this often, for ever (the Content-Length claims a
  // gigabyte), until the client leaves.
  std::optional<std::chrono::milliseconds> trickle;
};

Reply Ok(std::string body);
Reply Status(int status, std::string reason);
Reply Redirect(std::string location);

class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<Reply(const Request&)> handler);
  ~LoopbackServer();

  std::string Url(const std::string& path) const;
  std::vector<Request> Requests() const;
  int Count(const std::string& path) const;

 private:
  void acceptLoop();
  void serve(int connection);

  std::function<Reply(const Request&)> handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace update::test
