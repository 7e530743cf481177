// Loopback HTTP server for tests; each connection gets a thread and is closed after one reply.
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace update::test {
namespace {

// Loops until every byte is sent, because send may take only part of the data. MSG_NOSIGNAL turns
// a closed peer into an error instead of a SIGPIPE.
bool sendAll(int socket, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    ssize_t count = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (count <= 0) return false;
    sent += std::size_t(count);
  }
  return true;
}

}  // namespace

Reply Ok(std::string body) {
  Reply reply;
  reply.body = std::move(body);
  return reply;
}

// The body repeats the reason text, so a client that shows the body sees the same words.
Reply Status(int status, std::string reason) {
  Reply reply;
  reply.status = status;
  reply.reason = std::move(reason);
  reply.body = reply.reason;
  return reply;
}

Reply Redirect(std::string location) {
  Reply reply = Status(302, "Found");
  reply.headers.push_back({"Location", std::move(location)});
  return reply;
}

LoopbackServer::LoopbackServer(std::function<Reply(const Request&)> handler) : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 64);
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

// Every loop polls with a short timeout and rechecks stopping_, so each one notices the flag soon
// after it is set. The acceptor is joined first, so no new connection thread is added while
// connections_ is being joined.
LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  acceptor_.join();
  for (std::thread& connection : connections_) connection.join();
  ::close(listener_);
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<Request> LoopbackServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Counts requests whose recorded path matches exactly. The path is taken verbatim from the request
// line, so a query string is part of it.
int LoopbackServer::Count(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return int(
      std::count_if(requests_.begin(), requests_.end(), [&](const Request& request) { return request.path == path; }));
}

void LoopbackServer::acceptLoop() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 20) <= 0) continue;
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // connections_ is guarded because the destructor may be reading it; the mutex also guards
    // requests_.
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, connection] { serve(connection); });
  }
}

// Reads only up to the blank line ending the headers; any request body is ignored. If the client
// leaves early, whatever was read is still parsed.
void LoopbackServer::serve(int connection) {
  std::string incoming;
  char buffer[4096];
  while (incoming.find("\r\n\r\n") == std::string::npos && !stopping_) {
    pollfd waiting{connection, POLLIN, 0};
    if (::poll(&waiting, 1, 20) <= 0) continue;
    ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) break;
    incoming.append(buffer, std::size_t(count));
  }
  Request request;
  std::size_t lineEnd = incoming.find("\r\n");
  std::string first = incoming.substr(0, lineEnd);
  std::size_t space = first.find(' ');
  // Takes the text between the first two spaces, so "GET /feed.json HTTP/1.1" gives "/feed.json".
  request.path = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
  std::size_t at = lineEnd + 2;
  while (at < incoming.size()) {
    std::size_t end = incoming.find("\r\n", at);
    if (end == std::string::npos || end == at) break;
    std::string line = incoming.substr(at, end - at);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      // Header names are lowercased and values lose their leading spaces. A repeated header keeps
      // its last value.
      request.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    at = end + 2;
  }
  {
    // The request is recorded before the handler runs, so Count includes requests whose reply was
    // cut short or never finished.
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }

  Reply reply = handler_(request);
  bool hold = reply.silent;
  if (!reply.silent) {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    // A trickle reply advertises 1 GiB and then sends one "x" per trickle interval, so the
    // download keeps receiving bytes but never completes.
    std::size_t length = reply.trickle ? std::size_t(1) << 30 : reply.body.size();
    head += "Content-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    // A stalled reply advertises the full body length but sends only its first stallAfter bytes,
    // then holds the connection open.
    std::string body = reply.stallAfter ? reply.body.substr(0, *reply.stallAfter) : reply.body;
    sendAll(connection, head + body);
    hold = reply.stallAfter.has_value();
  }
  while (reply.trickle && !stopping_) {
    pollfd waiting{connection, POLLIN, 0};
    // Waits one trickle interval. If the socket becomes readable but recv returns 0 or less, the
    // client has closed, and the loop ends.
    if (::poll(&waiting, 1, int(reply.trickle->count())) > 0 && ::recv(connection, buffer, sizeof buffer, 0) <= 0)
      break;
    if (::send(connection, "x", 1, MSG_NOSIGNAL) != 1) break;
  }
  // Holding: keep the connection open, sending nothing, until the client leaves or the test ends.
  while (hold && !stopping_) {
    pollfd waiting{connection, POLLIN, 0};
    if (::poll(&waiting, 1, 20) > 0 && ::recv(connection, buffer, sizeof buffer, 0) <= 0) break;
  }
  ::shutdown(connection, SHUT_RDWR);
  ::close(connection);
}

}  // namespace update::test
