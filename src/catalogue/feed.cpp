/*
 * Finds, fetches, verifies, caches and delivers the company catalogue's project list.
 * SystemCatalogue::Start runs everything on its own thread: FindSource reads the administrator's
 * file, and a Feed built from it runs Run until Stop. Run hands over the cached list first, then
 * calls FetchOnce at each interval. FetchOnce downloads the feed and its ".sig", checks them with
 * VerifyFeed, writes the pair through EncodeCache and passes the projects to the deliver callback.
 * Cached reads the cache back through DecodeCache and checks it again with VerifyFeed, so a cache
 * from another URL or one signed by another key is dropped.
 */
#include "catalogue/feed.h"

#include <glib.h>

#include "appstate/project_transfer.h"
#include "core/json.h"
#include "core/log.h"
#include "core/replace_file.h"
#include "core/try.h"
#include "platform/update/http_client.h"
#include "platform/update/signature.h"

namespace catalogue {
namespace {

// A signature is 88 Base64 characters; anything much longer is not one.
constexpr std::size_t kMaxSignatureBytes = 4096;

// Reads the whole response of one GET into a string of at most `limit` bytes, using the client's
// streaming sink.
lumeno::Result<std::string> fetch(const update::Config& http, const std::string& url, std::size_t limit,
                                  std::stop_token cancel) {
  // Both lambdas capture `body` by reference, so it must outlive HttpGet; it does, because HttpGet
  // returns before `body` is moved out.
  std::string body;
  // When the client restarts the transfer, `restart` empties the partial body so bytes already
  // received are not appended a second time.
  update::HttpSink sink{
      .restart = [&] { body.clear(); },
      .write = [&](std::string_view chunk) -> lumeno::Result<bool> {
        // The size is checked before appending, so `body` never grows past `limit`. With a limit
        // of 4096, a body of 4000 bytes and a chunk of 200 bytes fail the whole GET.
        if (body.size() + chunk.size() > limit) {
          return lumeno::Fail("GET " + url + ": the response is larger than " + std::to_string(limit) + " bytes");
        }
        body.append(chunk);
        return true;
      }};
  // A feed is small: it gets the deadline of the update manifest.
  LUMENO_TRY(update::HttpGet(http, url, sink, cancel, http.requestDeadline));
  return body;
}

}  // namespace

lumeno::Result<std::vector<appstate::ProjectEditState>> VerifyFeed(const Source& source, std::string_view feed,
                                                                   std::string_view signature) {
  // The digest covers the feed's exact bytes as received or cached. Any re-encoding of the text
  // before this point would break the signature.
  update::Sha256 digest;
  digest.Update(feed);
  if (!update::VerifyDigest(source.publicKey, digest.Finish(), signature)) {
    return lumeno::Fail("the signature of " + source.url + " does not verify with the public key of " +
                        (source.file.empty() ? std::string("the catalogue file") : source.file));
  }
  // The feed is decoded only after its signature verifies, so unsigned text never reaches the
  // project decoder.
  auto document = appstate::DecodeProjects(feed);
  if (!document) return lumeno::Fail(source.url + ": " + document.error().message);
  for (const auto& skipped : document->Skipped) {
    lumeno::log::Printf("公司目录: 跳过项目 {}: 地址 {} 不是 http 或 https", skipped.Name, skipped.URL);
  }
  // Ids count down from -1 in feed order. For three projects the ids are -1, -2 and -3, the same
  // on every fetch of an unchanged feed.
  std::int64_t id = -1;
  for (auto& project : document->Projects) {
    project.ID = id--;
    if (project.Group.empty()) project.Group = kDefaultGroup;
  }
  return std::move(document->Projects);
}

// The feed and signature are stored as JSON strings through AppendString, which escapes them, so
// DecodeCache gives back the exact bytes that VerifyFeed must check again.
std::string EncodeCache(const Cache& cache) {
  std::string out = "{\"url\":";
  lumeno::json::AppendString(out, cache.url);
  out += ",\"feed\":";
  lumeno::json::AppendString(out, cache.feed);
  out += ",\"signature\":";
  lumeno::json::AppendString(out, cache.signature);
  out += "}";
  return out;
}

lumeno::Result<Cache> DecodeCache(std::string_view text) {
  // The cap is four times the feed's own limit, leaving room for the feed stored as an escaped
  // string.
  auto parsed = lumeno::json::Parse(text, {.maxBytes = 4 * appstate::kMaxProjectDocumentBytes});
  LUMENO_TRY(parsed);
  Cache cache;
  // Each of the three members must be present and must be a string; any other kind gives the same
  // "missing" error, and the whole cache is refused.
  for (auto [name, field] :
       {std::pair{"url", &cache.url}, std::pair{"feed", &cache.feed}, std::pair{"signature", &cache.signature}}) {
    const lumeno::json::Value* value = parsed->Find(name);
    if (value == nullptr || value->kind != lumeno::json::Kind::String) {
      return lumeno::Fail(std::string("the member \"") + name + "\" is missing");
    }
    *field = value->text;
  }
  return cache;
}

std::string CachePath(const std::string& configPath) {
  // Gets the folder of the configuration file. For "/x/y/config.json" this is "/x/y", and for a
  // bare file name it is ".". Both GLib strings are freed by g_autofree after the return value has
  // been copied into the std::string.
  g_autofree char* folder = g_path_get_dirname(configPath.c_str());
  g_autofree char* path = g_build_filename(folder, "catalogue-cache.json", nullptr);
  return path;
}

Feed::Feed(Source source, std::string cachePath, update::Config http, Deliver deliver)
    : source_(std::move(source)),
      cachePath_(std::move(cachePath)),
      http_(std::move(http)),
      deliver_(std::move(deliver)) {}

std::vector<appstate::ProjectEditState> Feed::Cached() const {
  bool missing = false;
  // A missing file returns an empty list without a log line: no cache is not an error.
  auto text = lumeno::ReadWholeFile(cachePath_, &missing);
  if (text && missing) return {};
  // A read error is turned into a failed Result<Cache>, so read and decode failures share the
  // single log line below.
  auto cache = text ? DecodeCache(*text) : lumeno::Result<Cache>(lumeno::Unexpected(text.error()));
  if (!cache) {
    lumeno::log::Printf("公司目录缓存已忽略: {}: {}", cachePath_, cache.error().message);
    return {};
  }
  // A cache written for another feed URL is ignored, even if it would verify, so changing the
  // source drops the old list.
  if (cache->url != source_.url) {
    lumeno::log::Printf("公司目录缓存已忽略: 它来自 {}，现在的目录地址是 {}", cache->url, source_.url);
    return {};
  }
  // The cached list is verified again on every read, so a cache edited on disk or a changed public
  // key makes it unusable.
  auto projects = VerifyFeed(source_, cache->feed, cache->signature);
  if (!projects) {
    lumeno::log::Printf("公司目录缓存已忽略: {}", projects.error().message);
    return {};
  }
  lumeno::log::Printf("公司目录: 使用缓存的 {} 个项目", projects->size());
  return std::move(*projects);
}

lumeno::Result<void> Feed::FetchOnce(std::stop_token cancel) {
  // Runs in a lambda so that every early return made by LUMENO_TRY passes through the single
  // logging point below.
  auto result = [&]() -> lumeno::Result<void> {
    auto feed = fetch(http_, source_.url, appstate::kMaxProjectDocumentBytes, cancel);
    LUMENO_TRY(feed);
    // The signature is fetched only after the feed has arrived within its limit; a failed feed
    // fetch skips it.
    auto signature = fetch(http_, source_.url + ".sig", kMaxSignatureBytes, cancel);
    LUMENO_TRY(signature);
    auto projects = VerifyFeed(source_, *feed, *signature);
    LUMENO_TRY(projects);
    std::string cache = EncodeCache({source_.url, *feed, *signature});
    // A failed cache write is only logged. The verified list is still delivered, and the old cache
    // file stays as it was.
    if (auto written = lumeno::ReplaceFileContent(cachePath_, cache, 0644); !written) {
      // The list is good: show it now; the cache catches up with the next fetch.
      lumeno::log::Printf("公司目录缓存未能写入: {}", written.error().message);
    }
    lumeno::log::Printf("公司目录已更新: {} 个项目", projects->size());
    deliver_(std::move(*projects));
    return {};
  }();
  // Failures caused by a stop request are returned without a log line, so shutting down does not
  // report an update failure.
  if (!result && !cancel.stop_requested()) {
    lumeno::log::Printf("公司目录更新失败，继续使用缓存的目录: {}", result.error().message);
  }
  return result;
}

void Feed::Run(std::stop_token stop, std::chrono::milliseconds interval) {
  // The cached list is delivered before the first network attempt; an empty list, from no cache or
  // a rejected one, is not delivered.
  if (auto cached = Cached(); !cached.empty()) deliver_(std::move(cached));
  // The mutex and condition variable serve only as a sleep that a stop request can interrupt;
  // nothing else notifies them.
  std::mutex mutex;
  std::condition_variable_any wake;
  while (!stop.stop_requested()) {
    (void)FetchOnce(stop);  // failures are logged there and keep the cached list
    std::unique_lock lock(mutex);
    // The predicate is always false, so the wait ends only when `interval` has passed or `stop` is
    // requested; the loop condition then decides.
    wake.wait_for(lock, stop, interval, [] { return false; });
  }
}

SystemCatalogue::SystemCatalogue(std::vector<std::string> folders, std::string cachePath, update::Config http,
                                 Feed::Deliver deliver)
    : folders_(std::move(folders)),
      cachePath_(std::move(cachePath)),
      http_(std::move(http)),
      deliver_(std::move(deliver)) {}

// Stops and joins the thread before the members it reads are destroyed.
SystemCatalogue::~SystemCatalogue() { Stop(); }

void SystemCatalogue::Start(std::chrono::milliseconds interval) {
  // Move-assigning to a joinable std::jthread first requests stop on the old thread and joins it,
  // so a second Start replaces the running feed.
  thread_ = std::jthread([this, interval](std::stop_token stop) {
    auto source = FindSource(folders_);
    // A catalogue file that is present but unusable is logged, and the thread ends without a
    // catalogue.
    if (!source) {
      lumeno::log::Printf("公司目录配置无法使用: {}", source.error().message);
      return;
    }
    // No file in any folder means no catalogue; the thread ends without a log line.
    if (!*source) return;
    // The Feed gets copies of the cache path, HTTP configuration and callback; the source is moved
    // in.
    Feed(std::move(**source), cachePath_, http_, deliver_).Run(stop, interval);
  });
}

void SystemCatalogue::Stop() {
  // Returns early when there is no running thread, so calling Stop twice, or before Start, does
  // nothing.
  if (!thread_.joinable()) return;
  // The stop request wakes Run's wait and cancels any GET in progress through the stop_token, so
  // the join does not wait out a whole interval.
  thread_.request_stop();
  thread_.join();
}

}  // namespace catalogue
