// Every request of the updater goes through HttpGet: https only (http only to the loopback host),
// checked redirects, a response deadline, stall detection, bounded retries and cancellation.
#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/error.h"
#include "platform/update/config.h"

namespace update {

inline constexpr int kMaxRedirects = 10;
inline constexpr int kMaxRetries = 2;

// Where a response body goes. `restart` runs before every attempt, so a retried download starts
// from an empty sink. `write` returns true to go on, false when it has read enough (the transfer
// then ends successfully), or an error that ends the request.
struct HttpSink {
  std::function<void()> restart;
  std::function<lumeno::Result<bool>(std::string_view)> write;
};

// The error of a request that the caller's stop token ended.
inline constexpr std::string_view kCancelled = "the update was cancelled";

// True for https addresses and for http addresses on 127.0.0.0/8, ::1 or "localhost".
bool IsAllowedAddress(std::string_view url);

// Fetches `url` into the sink; succeeds only on status 200. The body of any other status is not
// read. The whole request, retries and redirects included, ends with an error once `deadline`
// has passed.
lumeno::Result<void> HttpGet(const Config& config, const std::string& url, const HttpSink& sink, std::stop_token cancel,
                             Milliseconds deadline);

}  // namespace update
