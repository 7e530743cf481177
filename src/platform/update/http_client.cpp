// The updater's HTTP client on libcurl's multi interface, so that a stop request wakes the
// transfer at once and the response deadline and stall checks run on our own clock.
#include "platform/update/http_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <fmt/format.h>

namespace update {
namespace {

using SteadyClock = std::chrono::steady_clock;

// curl_global_init runs once per process; both public entry points call this before touching
// libcurl, so whichever runs first initialises it and any concurrent caller waits on the
// once_flag.
void initialiseCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Deleters for unique_ptr, so each URL, easy and multi handle is released on every return path of
// the functions below.
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// Returns an empty string when the part is absent or cannot be read, so a caller comparing against
// "https" or a host name simply gets no match; the libcurl copy is freed once it has been copied.
std::string urlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string result(text);
  curl_free(text);
  return result;
}

bool isLoopbackHost(std::string host) {
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (host == "localhost") return true;
  if (host == "[::1]") return true;
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) == 1) return (ntohl(address.s_addr) >> 24) == 127;
  return false;
}

// Used only when the status line carries no reason, as with HTTP/2, so an error still reads "404
// Not Found"; an unlisted code gives an empty phrase and the message shows the bare code.
std::string reasonPhrase(long status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return {};
  }
}

// Rate limiting and server or gateway errors are worth another attempt; any other non-200 status
// ends the request at once.
bool isRetriedStatus(long status) {
  return status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

// libcurl failures that HttpGet treats like a server that did not answer: they are retried, while
// every other CURLcode ends the request.
bool isConnectionFailure(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return true;
    default: return false;
  }
}

// What one request to one address produced.
struct Exchange {
  // The outcome picks HttpGet's next move: Done returns, Redirect follows `location`,
  // RetriedStatus and ConnectionFailure wait and retry, Failed and Cancelled end the request.
  enum class Outcome { Done, Redirect, RetriedStatus, ConnectionFailure, Failed, Cancelled };
  Outcome outcome = Outcome::Failed;
  std::string error;
  std::string location;
  std::optional<long long> retryAfterSeconds;
};

// Per-transfer data the libcurl callbacks fill in.
struct Transfer {
  const HttpSink* sink = nullptr;
  std::string statusLine;
  long status = 0;
  std::optional<long long> retryAfterSeconds;
  std::string location;
  // Set by the first header byte; it switches the poll loop from the response timeout to the stall
  // checks.
  bool responseStarted = false;
  // Headers of a final response other than 200 are complete: its body is never read.
  bool refusedBody = false;
  bool sinkDone = false;
  std::optional<lumeno::Error> sinkError;
  SteadyClock::time_point lastByte;
};

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  transfer.responseStarted = true;
  transfer.lastByte = SteadyClock::now();
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // The blank line ends a header block. After "HTTP/1.1 404 Not Found" it sets refusedBody, so the
  // loop stops before any body; after an interim "100 Continue" the status is below 200 and the
  // next response is awaited.
  if (line.empty() && transfer.status >= 200 && transfer.status != 200) {
    transfer.refusedBody = true;
    return size * count;
  }
  // For "HTTP/1.1 503 Service Unavailable" the code is "503" and statusLine "503 Service
  // Unavailable"; for "HTTP/2 404" there is no second space, the reason is empty and reasonPhrase
  // yields "404 Not Found".
  if (line.starts_with("HTTP/")) {
    // A new response (after an interim 1xx, say) starts over.
    transfer.retryAfterSeconds.reset();
    transfer.location.clear();
    std::size_t space = line.find(' ');
    std::string_view rest = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    std::size_t codeEnd = rest.find(' ');
    std::string code(rest.substr(0, codeEnd));
    transfer.status = std::strtol(code.c_str(), nullptr, 10);
    std::string reason = codeEnd == std::string_view::npos ? std::string{} : std::string(rest.substr(codeEnd + 1));
    if (reason.empty()) reason = reasonPhrase(transfer.status);
    transfer.statusLine = reason.empty() ? code : code + " " + reason;
    return size * count;
  }
  // Header names are compared lowercase and lines without a colon are skipped; values lose only
  // leading blanks, since trailing CR and LF were stripped above.
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return size * count;
  std::string name(line.substr(0, colon));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (name == "location") {
    std::string value(line.substr(colon + 1));
    value.erase(0, value.find_first_not_of(" \t"));
    transfer.location = value;
  }
  if (name == "retry-after") {
    std::string value(line.substr(colon + 1));
    value.erase(0, value.find_first_not_of(" \t"));
    char* end = nullptr;
    long long seconds = std::strtoll(value.c_str(), &end, 10);
    // Only the seconds form counts; an HTTP date leaves the regular waits in force.
    if (end != value.c_str() && seconds >= 0) transfer.retryAfterSeconds = seconds;
  }
  return size * count;
}

// Returning less than `length` makes libcurl abort the transfer with CURLE_WRITE_ERROR; exchange
// later treats that as success when the cause was sinkDone or refusedBody. The sink returns an
// error to stop with a failure, or false to say it wants nothing more.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  std::size_t length = size * count;
  transfer.lastByte = SteadyClock::now();
  // Bodies of redirects and error statuses are not the file we asked for, and may never end.
  if (transfer.status != 200) {
    transfer.refusedBody = true;
    return 0;
  }
  if (transfer.sinkDone) return 0;
  auto accepted = transfer.sink->write(std::string_view(data, length));
  if (!accepted) {
    transfer.sinkError = accepted.error();
    return 0;
  }
  if (!*accepted) {
    transfer.sinkDone = true;
    return 0;
  }
  return length;
}

// One GET to one address, redirects not followed. `deadline` is shared by every attempt and
// redirect of one HttpGet call; `allowed` is only used in the message.
Exchange exchange(const Config& config, const std::string& url, const HttpSink& sink, std::stop_token cancel,
                  SteadyClock::time_point deadline, Milliseconds allowed) {
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!easy || !multi) return {Exchange::Outcome::Failed, fmt::format("GET {}: cannot start a transfer", url)};

  Transfer transfer;
  transfer.sink = &sink;
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  // Redirects are returned rather than followed so each hop passes IsAllowedAddress again;
  // NOSIGNAL keeps libcurl from using signals in a threaded process, and the buffer hands the body
  // over in chunks of up to 256 KiB.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, config.userAgent.c_str());
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 256L * 1024);

  curl_multi_add_handle(multi.get(), handle);
  // Declared after the handles, so it is destroyed first and never wakes a freed multi handle; the
  // wakeup makes a stop interrupt curl_multi_poll at once instead of at its timeout.
  std::stop_callback wake(cancel, [&] { curl_multi_wakeup(multi.get()); });

  const auto start = SteadyClock::now();
  transfer.lastByte = start;
  auto nextStallCheck = start + config.stallCheckInterval;
  std::optional<std::string> abortError;
  Exchange::Outcome abortOutcome = Exchange::Outcome::Failed;
  while (true) {
    int running = 0;
    curl_multi_perform(multi.get(), &running);
    // On refusedBody the transfer is cut short; no DONE message may be queued, so `code` below
    // stays CURLE_OK and the status decides.
    if (running == 0 || transfer.refusedBody) break;
    if (cancel.stop_requested()) {
      curl_multi_remove_handle(multi.get(), handle);
      return {Exchange::Outcome::Cancelled, std::string(kCancelled)};
    }
    auto now = SteadyClock::now();
    if (now >= deadline) {
      abortError = fmt::format("GET {}: the request did not finish within {}", url, DurationText(allowed));
      break;
    }
    if (!transfer.responseStarted && now - start >= config.responseTimeout) {
      abortError = fmt::format("GET {}: no response within {}", url, DurationText(config.responseTimeout));
      abortOutcome = Exchange::Outcome::ConnectionFailure;
      break;
    }
    // Stalls are checked only on a grid of stallCheckInterval steps; with a 5 s interval and a
    // poll that returns at 12 s, the next check moves to 15 s, not 17 s.
    if (transfer.responseStarted && now >= nextStallCheck) {
      if (now - transfer.lastByte >= config.stallTimeout) {
        abortError = "the download stalled: the connection sent nothing";
        break;
      }
      while (nextStallCheck <= now) nextStallCheck += config.stallCheckInterval;
    }
    // Sleeps until the nearest of the deadline and the next check, plus 1 ms so the wake lands
    // past it: 250.4 ms truncates to 250 and becomes 251. The clamp runs curl_multi_perform at
    // least once a second.
    auto wake = std::min(deadline, transfer.responseStarted ? nextStallCheck : start + config.responseTimeout);
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1;
    curl_multi_poll(multi.get(), nullptr, 0, int(std::clamp<long long>(wait, 1, 1000)), nullptr);
  }
  if (abortError) {
    curl_multi_remove_handle(multi.get(), handle);
    return {abortOutcome, *abortError};
  }

  CURLcode code = CURLE_OK;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
    if (message->msg == CURLMSG_DONE) code = message->data.result;
  }
  curl_multi_remove_handle(multi.get(), handle);

  if (transfer.sinkError) return {Exchange::Outcome::Failed, transfer.sinkError->message};
  // A write error that onBody caused on purpose is not a failure of the transfer.
  if (code == CURLE_WRITE_ERROR && (transfer.sinkDone || transfer.refusedBody)) code = CURLE_OK;
  if (code != CURLE_OK) {
    // libcurl's error buffer usually names the cause more precisely than the generic text for the
    // code.
    std::string detail = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(code);
    auto outcome = isConnectionFailure(code) ? Exchange::Outcome::ConnectionFailure : Exchange::Outcome::Failed;
    return {outcome, fmt::format("GET {}: {}", url, detail)};
  }

  Exchange result;
  result.retryAfterSeconds = transfer.retryAfterSeconds;
  if (transfer.status == 200) {
    result.outcome = Exchange::Outcome::Done;
    return result;
  }
  bool isRedirect = transfer.status == 301 || transfer.status == 302 || transfer.status == 303 ||
                    transfer.status == 307 || transfer.status == 308;
  // The body is never read, so the address is resolved here from the Location header.
  if (isRedirect && !transfer.location.empty()) {
    std::unique_ptr<CURLU, UrlDeleter> resolved(curl_url());
    if (resolved && curl_url_set(resolved.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_set(resolved.get(), CURLUPART_URL, transfer.location.c_str(), 0) == CURLUE_OK) {
      result.outcome = Exchange::Outcome::Redirect;
      result.location = urlPart(resolved.get(), CURLUPART_URL);
      return result;
    }
  }
  result.outcome = isRetriedStatus(transfer.status) ? Exchange::Outcome::RetriedStatus : Exchange::Outcome::Failed;
  result.error = fmt::format("GET {}: {}", url, transfer.statusLine);
  return result;
}

// Sleeps for `duration` unless the stop token fires first; returns false when it fired.
bool waitUnlessCancelled(Milliseconds duration, std::stop_token cancel) {
  if (duration <= Milliseconds::zero()) return !cancel.stop_requested();
  std::mutex mutex;
  std::condition_variable_any condition;
  std::unique_lock lock(mutex);
  return !condition.wait_for(lock, cancel, duration, [] { return false; }) && !cancel.stop_requested();
}

}  // namespace

bool IsAllowedAddress(std::string_view url) {
  initialiseCurl();
  std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
  if (!handle) return false;
  if (curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return false;
  std::string scheme = urlPart(handle.get(), CURLUPART_SCHEME);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (scheme == "https") return true;
  return scheme == "http" && isLoopbackHost(urlPart(handle.get(), CURLUPART_HOST));
}

// Outer loop counts attempts, inner loop redirects; each attempt starts again from the original
// `url`. The redirect check runs after an exchange returns a redirect, so at most kMaxRedirects
// are followed before failing.
lumeno::Result<void> HttpGet(const Config& config, const std::string& url, const HttpSink& sink, std::stop_token cancel,
                             Milliseconds allowed) {
  initialiseCurl();
  const auto deadline = SteadyClock::now() + allowed;
  auto lateError = [&] {
    return lumeno::Fail(fmt::format("GET {}: the request did not finish within {}", url, DurationText(allowed)));
  };
  for (int attempt = 0;; ++attempt) {
    std::string current = url;
    Exchange result;
    for (int redirects = 0;; ++redirects) {
      if (!IsAllowedAddress(current))
        return lumeno::Fail(fmt::format("refusing to download {}: updates need HTTPS", current));
      // The sink is reset before every exchange, retries and redirects included, so nothing from
      // an earlier partial response stays in it.
      if (sink.restart) sink.restart();
      result = exchange(config, current, sink, cancel, deadline, allowed);
      if (result.outcome != Exchange::Outcome::Redirect) break;
      if (redirects == kMaxRedirects)
        return lumeno::Fail(fmt::format("GET {}: stopped after {} redirects", url, kMaxRedirects));
      current = result.location;
    }
    switch (result.outcome) {
      case Exchange::Outcome::Done: return {};
      case Exchange::Outcome::Cancelled: return lumeno::Fail(std::string(kCancelled));
      case Exchange::Outcome::RetriedStatus:
      case Exchange::Outcome::ConnectionFailure:
        // At most kMaxRetries retries follow the first attempt; a wait that would end past the
        // shared deadline fails now instead of sleeping, and a stop during the wait ends the
        // request as cancelled.
        if (attempt < kMaxRetries) {
          Milliseconds wait = RetryWait(attempt, result.retryAfterSeconds, config);
          if (SteadyClock::now() + wait >= deadline) return lateError();
          if (!waitUnlessCancelled(wait, cancel)) return lumeno::Fail(std::string(kCancelled));
          continue;
        }
        return lumeno::Fail(result.error);
      default: return lumeno::Fail(result.error);
    }
  }
}

}  // namespace update
