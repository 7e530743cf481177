// The company catalogue's feed: a project exchange document at the source's URL, signed at the
// same URL + ".sig" (Base64 of the Ed25519 signature over the SHA-256 digest of the feed's exact
// bytes, the self-update's scheme). A verified feed is cached beside config.json, so the list is
// there offline; a feed whose signature fails is never cached.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "appstate/records.h"
#include "catalogue/source.h"
#include "core/error.h"
#include "platform/update/config.h"

namespace catalogue {

// The group of catalogue projects whose feed names none.
inline constexpr std::string_view kDefaultGroup = "公司目录";

// The catalogue's projects when `signature` verifies `feed` with the source's key: ids -1, -2, …
// (never a user's), the default group where the feed names none. Projects whose address is not
// http or https are left out with a log line.
lumeno::Result<std::vector<appstate::ProjectEditState>> VerifyFeed(const Source& source, std::string_view feed,
                                                                   std::string_view signature);

// The cache file: the feed's URL, its exact bytes and its signature.
struct Cache {
  std::string url;
  std::string feed;
  std::string signature;
};
std::string EncodeCache(const Cache& cache);
lumeno::Result<Cache> DecodeCache(std::string_view text);

// "catalogue-cache.json" in the folder of `configPath`.
std::string CachePath(const std::string& configPath);

class Feed {
 public:
  using Deliver = std::function<void(std::vector<appstate::ProjectEditState>)>;

  // `deliver` gets every newly verified list, on the feed's own thread.
  Feed(Source source, std::string cachePath, update::Config http, Deliver deliver);
  Feed(const Feed&) = delete;
  Feed& operator=(const Feed&) = delete;

  // The cached list when it came from this source's URL and still verifies with its key;
  // otherwise nothing, with a log line saying why.
  std::vector<appstate::ProjectEditState> Cached() const;

  // Fetches the feed and its signature, verifies, caches and delivers. A failure keeps the cache
  // and is logged.
  lumeno::Result<void> FetchOnce(std::stop_token cancel);

  // Delivers the cached list when there is one, then fetches now and every `interval` until
  // `stop` is requested; on the caller's thread.
  void Run(std::stop_token stop, std::chrono::milliseconds interval);

 private:
  Source source_;
  std::string cachePath_;
  update::Config http_;
  Deliver deliver_;
};

// The catalogue of this computer as the program runs it. From Start (once the application is
// ready) everything happens on a thread of its own: the administrator's file is looked for in
// `folders` (none: no catalogue; a bad one is logged), then the feed runs (Feed::Run) every six
// hours until Stop. Reading the file checks its address and the cache its signature, both
// through the network module, so the module loads there, after the first frame.
class SystemCatalogue {
 public:
  SystemCatalogue(std::vector<std::string> folders, std::string cachePath, update::Config http, Feed::Deliver deliver);
  ~SystemCatalogue();
  SystemCatalogue(const SystemCatalogue&) = delete;
  SystemCatalogue& operator=(const SystemCatalogue&) = delete;

  void Start(std::chrono::milliseconds interval = std::chrono::hours(6));
  void Stop();

 private:
  std::vector<std::string> folders_;
  std::string cachePath_;
  update::Config http_;
  Feed::Deliver deliver_;
  std::jthread thread_;
};

}  // namespace catalogue
