// A small HTTP server on 127.0.0.1 for tests: fixed responses by path, one thread per connection.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace web::testing {

// A Response is a fixed reply for one path. By default it is a 200 HTML page with an empty body.
struct Response {
  int status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  // The location is sent as a Location header only when it is not empty.
  std::string location;  // for redirects
};

class LoopbackServer {
 public:
  // The port is left at 0, so the kernel picks a free loopback port, and getsockname reads it back
  // into port_.
  LoopbackServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 64);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // The acceptor thread starts last, once port_ is already set.
    acceptor_ = std::thread([this] { acceptLoop(); });
  }

  // Shutting down the listening socket wakes a blocked accept, so the loop sees stopping_ and join
  // can return. Detached handler threads are not waited for.
  ~LoopbackServer() {
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    acceptor_.join();
  }

  int Port() const { return port_; }
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Routes may change while connections are being served, so the mutex guards routes_. Serving the
  // same path again replaces its response.
  void Serve(const std::string& path, Response response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
  }

 private:
  void acceptLoop() {
    while (!stopping_) {
      int connection = accept(listener_, nullptr, nullptr);
      // Failed accepts are retried, and only stopping_ ends the loop.
      if (connection < 0) continue;
      std::thread([this, connection] { handle(connection); }).detach();
    }
  }

  void handle(int connection) {
    std::string request;
    char buffer[4096];
    // Reading stops at the blank line that ends the headers, so any request body is left unread.
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t got = recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    // The path is the second token of the request line. For example, "GET /page HTTP/1.1" gives
    // "/page", and a query string stays in it, so "/page?x" misses the "/page" route.
    std::size_t start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    // An unknown path gets a 404 with the body "not found" and the default content type.
    Response response{.status = 404, .body = "not found"};
    {
      std::lock_guard lock(mutex_);
      if (auto found = routes_.find(path); found != routes_.end()) response = found->second;
    }
    // Only status 200 gets the reason phrase "OK".
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + (response.status == 200 ? " OK" : " Other") +
                       "\r\nContent-Type: " + response.contentType +
                       "\r\nContent-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n";
    if (!response.location.empty()) head += "Location: " + response.location + "\r\n";
    std::string reply = head + "\r\n" + response.body;
    send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    // Half-closing and then draining until the peer closes lets the client read the whole reply
    // before the socket is closed.
    shutdown(connection, SHUT_WR);
    while (recv(connection, buffer, sizeof buffer, 0) > 0) {}
    close(connection);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::mutex mutex_;
  std::map<std::string, Response> routes_;
};

}  // namespace web::testing
