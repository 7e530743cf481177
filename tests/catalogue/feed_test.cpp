// The company catalogue: finding the system file, verifying the signed feed, and a cache that a
// failed or forged fetch never replaces.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "catalogue/feed.h"
#include "support/loopback_server.h"
#include "support/signing_key.h"
#include "support/test_folder.h"

namespace catalogue {
namespace {

using update::test::LoopbackServer;
using update::test::ReadFile;
using update::test::SigningKey;
using update::test::TestFolder;
using update::test::WriteFile;

const std::string kFeed = R"({"version":1,"projects":[
{"name":"总部 ERP","icon":"ERP","url":"https://erp.example.com"},
{"name":"仓库","group":"仓储","url":"https://wms.example.com"},
{"name":"旧系统","url":"ftp://old.example.com"}]})";

// The signature covers the feed's exact bytes, checked against the source's public key.
TEST(CatalogueFeed, OnlyAFeedSignedWithTheSourcesKeyIsAccepted) {
  SigningKey key;
  SigningKey other;
  // The source's file stays empty because it was not read from a system folder.
  Source source{.url = "https://catalogue.example.com/feed.json", .publicKey = key.PublicKey(), .file = {}};

  auto projects = VerifyFeed(source, kFeed, key.Sign(kFeed));
  ASSERT_TRUE(projects) << projects.error().message;
  // The third project's ftp address is dropped, so only two projects come back.
  ASSERT_EQ(projects->size(), 2u);
  // Projects get negative IDs by position, -1 then -2, and one without a group gets a fixed group
  // text.
  EXPECT_EQ((*projects)[0],
            (appstate::ProjectEditState{-1, "总部 ERP", "ERP", "", "公司目录", "https://erp.example.com"}));
  EXPECT_EQ((*projects)[1].ID, -2);
  EXPECT_EQ((*projects)[1].Group, "仓储");

  std::string tampered = kFeed;
  // Swaps three bytes of the first address while keeping the signature of the unchanged feed.
  tampered.replace(tampered.find("erp.example.com"), 3, "evl");
  const std::pair<std::string, std::string> refused[] = {
      {kFeed, other.Sign(kFeed)},   // another key
      {tampered, key.Sign(kFeed)},  // a changed body
      {kFeed, "not a signature"},
      {kFeed + " ", key.Sign(kFeed)},  // not even white space may be added
  };
  for (const auto& [feed, signature] : refused) {
    auto result = VerifyFeed(source, feed, signature);
    ASSERT_FALSE(result) << feed;
    EXPECT_NE(result.error().message.find("does not verify"), std::string::npos);
  }
  // A correctly signed document that is no project list is refused for that reason.
  auto notAList = VerifyFeed(source, "{}", key.Sign("{}"));
  ASSERT_FALSE(notAList);
  EXPECT_NE(notAList.error().message.find("version"), std::string::npos);
}

// FindSource looks for LumenoTools/catalogue.json in each folder in order. The first file found is
// used even when it is bad, so a bad file in the first folder hides a good one in the second.
TEST(CatalogueSource, TheFirstSystemFolderWithTheFileWinsAndABadFileIsAnError) {
  TestFolder folder;
  SigningKey key;
  std::string first = (folder.path() / "first").string();
  std::string second = (folder.path() / "second").string();
  auto write = [](const std::string& base, const std::string& text) {
    WriteFile(std::filesystem::path(base) / "LumenoTools" / "catalogue.json", text);
  };

  // The result is a failure for a bad file, and an empty optional when no folder has one.
  auto none = FindSource({first, second});
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);

  // An unknown member such as "note" is ignored.
  write(second, R"({"url":"https://c.example.com/feed.json","publicKey":")" + key.PublicKey() + R"(","note":1})");
  auto found = FindSource({first, second});
  ASSERT_TRUE(found && *found);
  EXPECT_EQ((*found)->url, "https://c.example.com/feed.json");
  EXPECT_EQ((*found)->publicKey, key.PublicKey());
  EXPECT_EQ((*found)->file, second + "/LumenoTools/catalogue.json");

  // Refused are text that is not JSON, an http address, a public key that is not usable, and a
  // missing url; each error names the folder.
  const std::string bad[] = {
      "not json",
      R"({"url":"http://c.example.com/feed.json","publicKey":")" + key.PublicKey() + "\"}",
      R"({"url":"https://c.example.com/feed.json","publicKey":"c2hvcnQ="})",
      R"({"publicKey":")" + key.PublicKey() + "\"}",
  };
  for (const std::string& text : bad) {
    write(first, text);
    auto result = FindSource({first, second});
    ASSERT_FALSE(result) << text;
    EXPECT_NE(result.error().message.find(first), std::string::npos) << result.error().message;
  }
}

TEST(CatalogueFeed, AFailedOrForgedFetchKeepsTheCachedList) {
  TestFolder folder;
  SigningKey key;
  SigningKey other;
  std::mutex mutex;
  std::string served = kFeed;
  std::string signature = key.Sign(kFeed);
  int status = 200;
  // The handler runs on the server's thread, so the served values are read and changed under the
  // mutex. Signature requests are the paths ending in .sig.
  LoopbackServer server([&](const update::test::Request& request) {
    std::lock_guard lock(mutex);
    if (status != 200) return update::test::Status(status, "Not Found");
    return update::test::Ok(request.path.ends_with(".sig") ? signature : served);
  });
  Source source{.url = server.Url("/feed.json"), .publicKey = key.PublicKey(), .file = {}};
  // The cache file's path is derived from the configuration file's path.
  std::string cachePath = CachePath((folder.path() / "config.json").string());
  std::vector<std::vector<appstate::ProjectEditState>> delivered;
  Feed feed(source, cachePath, update::test::FastConfig(),
            [&](std::vector<appstate::ProjectEditState> projects) { delivered.push_back(std::move(projects)); });

  // No fetch has run and no cache file exists, so the cached list is empty.
  EXPECT_TRUE(feed.Cached().empty());
  // A verified fetch delivers the list once, writes the cache and makes Cached return the same
  // list.
  ASSERT_TRUE(feed.FetchOnce({}));
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].size(), 2u);
  // Kept to show that later failed fetches leave the file byte for byte unchanged.
  std::string cached = ReadFile(cachePath);
  EXPECT_EQ(feed.Cached(), delivered[0]);

  {
    std::lock_guard lock(mutex);
    // This is valid JSON signed by another key, so the fetch must fail, as the 404 below must.
    served = R"({"version":1,"projects":[{"name":"钓鱼","url":"https://evil.example.com"}]})";
    signature = other.Sign(served);
  }
  EXPECT_FALSE(feed.FetchOnce({}));
  {
    std::lock_guard lock(mutex);
    status = 404;
  }
  EXPECT_FALSE(feed.FetchOnce({}));
  // Neither failure called the delivery callback, rewrote the cache or changed Cached.
  EXPECT_EQ(delivered.size(), 1u);
  EXPECT_EQ(ReadFile(cachePath), cached);
  EXPECT_EQ(feed.Cached(), delivered[0]);

  // A cache from another feed address, or one the key no longer verifies, is not used.
  Feed moved(Source{.url = server.Url("/other.json"), .publicKey = key.PublicKey(), .file = {}}, cachePath,
             update::test::FastConfig(), nullptr);
  // A cache read is verified against the current source's address and key, so a changed address or
  // key yields an empty list.
  EXPECT_TRUE(moved.Cached().empty());
  Feed rekeyed(Source{.url = source.url, .publicKey = other.PublicKey(), .file = {}}, cachePath,
               update::test::FastConfig(), nullptr);
  EXPECT_TRUE(rekeyed.Cached().empty());
  // The same feed now reports an empty list, so Cached reads the file on each call, and a damaged
  // file gives an empty list rather than an error.
  WriteFile(cachePath, "{damaged");
  EXPECT_TRUE(feed.Cached().empty());
}

// The program's catalogue: its file is read and its cache verified on the catalogue's thread, the
// cached list delivered before the fetched one.
TEST(SystemCatalogue, DeliversTheCachedListThenTheFetchedOne) {
  TestFolder folder;
  SigningKey key;
  // The server always serves this one-project feed with a valid signature.
  const std::string fresh = R"({"version":1,"projects":[{"name":"新系统","url":"https://new.example.com"}]})";
  LoopbackServer server([&](const update::test::Request& request) {
    return update::test::Ok(request.path.ends_with(".sig") ? key.Sign(fresh) : fresh);
  });
  std::string system = (folder.path() / "xdg").string();
  WriteFile(std::filesystem::path(system) / "LumenoTools" / "catalogue.json",
            R"({"url":")" + server.Url("/feed.json") + R"(","publicKey":")" + key.PublicKey() + "\"}");
  std::string cachePath = CachePath((folder.path() / "config.json").string());
  // The cache holds the address, the body and the signature. It is written beforehand with the
  // two-project feed under the same address, so the two deliveries differ in size.
  WriteFile(cachePath, EncodeCache({server.Url("/feed.json"), kFeed, key.Sign(kFeed)}));

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::vector<appstate::ProjectEditState>> delivered;
  // The callback runs on the catalogue's thread, hence the mutex and condition variable.
  SystemCatalogue catalogue({system}, cachePath, update::test::FastConfig(),
                            [&](std::vector<appstate::ProjectEditState> projects) {
                              std::lock_guard lock(mutex);
                              delivered.push_back(std::move(projects));
                              changed.notify_all();
                            });
  catalogue.Start();
  {
    std::unique_lock lock(mutex);
    // Waits up to 30 seconds for both deliveries instead of sleeping a fixed time.
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return delivered.size() == 2; }));
  }
  catalogue.Stop();
  // The cached two-project list came first and the fetched one-project list second.
  EXPECT_EQ(delivered[0].size(), 2u);
  ASSERT_EQ(delivered[1].size(), 1u);
  EXPECT_EQ(delivered[1][0].Name, "新系统");
}

}  // namespace
}  // namespace catalogue
