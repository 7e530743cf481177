// The request rules against a loopback server.
#include <gtest/gtest.h>

#include <thread>

#include "platform/update/http_client.h"
#include "support/loopback_server.h"
#include "support/test_folder.h"

namespace update {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;
using test::Reply;

// The HttpGet result, paired with the body the sink collected.
struct Fetched {
  lumeno::Result<void> result;
  std::string body;
};

Fetched fetch(const Config& config, const std::string& url, std::stop_token cancel = {}) {
  std::string body;
  // restart empties the body, so a retried or redirected request does not add to a partial one.
  // write appends each chunk and returns true every time.
  HttpSink sink{.restart = [&] { body.clear(); },
                .write = [&](std::string_view data) -> lumeno::Result<bool> {
                  body.append(data);
                  return true;
                }};
  // The overall deadline is the config's requestDeadline, which some tests shorten.
  auto result = HttpGet(config, url, sink, cancel, config.requestDeadline);
  return {std::move(result), std::move(body)};
}

TEST(HttpClient, AllowsHttpsAndLoopbackHttpOnly) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://updates.example.com/feed.json", true},
      {"HTTPS://updates.example.com/", true},
      {"http://127.0.0.1:8080/feed.json", true},
      {"http://127.200.3.4/x", true},
      {"http://localhost/x", true},
      {"http://LOCALHOST:9/x", true},
      {"http://[::1]:8080/x", true},
      {"http://updates.example.com/feed.json", false},
      {"http://127.0.0.1.example.com/x", false},
      {"http://128.0.0.1/x", false},
      {"ftp://127.0.0.1/x", false},
      {"file:///etc/passwd", false},
      {"not a url", false},
  };
  for (const Case& test : cases) EXPECT_EQ(IsAllowedAddress(test.url), test.allowed) << test.url;
}

TEST(HttpClient, FetchesWithUserAgentAndFollowsLoopbackRedirects) {
  LoopbackServer server([&](const test::Request& request) {
    if (request.path == "/start") return test::Redirect("/middle");
    if (request.path == "/middle") return test::Redirect("/feed.json");
    return test::Ok("{\"version\":\"1\"}");
  });
  Fetched fetched = fetch(test::FastConfig(), server.Url("/start"));
  ASSERT_TRUE(fetched.result) << fetched.result.error().message;
  EXPECT_EQ(fetched.body, "{\"version\":\"1\"}");
  auto requests = server.Requests();
  // /start, /middle and /feed.json: both redirects are followed.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests.back().headers["user-agent"], "LumenoUpdater/0.1.5");
}

TEST(HttpClient, RefusesPlainHttpElsewhereWithoutAnyRequest) {
  // Every path redirects to plain http on a remote host.
  LoopbackServer server([&](const test::Request&) { return test::Redirect("http://updates.example.com/evil.tar.gz"); });
  Config config = test::FastConfig();

  Fetched direct = fetch(config, "http://updates.example.com/feed.json");
  ASSERT_FALSE(direct.result);
  EXPECT_EQ(direct.result.error().message,
            "refusing to download http://updates.example.com/feed.json: updates need HTTPS");

  // A refused redirect is not retried.
  Fetched redirected = fetch(config, server.Url("/feed.json"));
  ASSERT_FALSE(redirected.result);
  EXPECT_EQ(redirected.result.error().message,
            "refusing to download http://updates.example.com/evil.tar.gz: updates need HTTPS");
  // The original request is not repeated after its redirect is refused.
  EXPECT_EQ(server.Count("/feed.json"), 1);
}

TEST(HttpClient, StopsAfterTenRedirects) {
  LoopbackServer server([&](const test::Request& request) {
    // "/N" redirects to "/N+1", an endless chain.
    int hop = std::stoi(request.path.substr(1));
    return test::Redirect("/" + std::to_string(hop + 1));
  });
  Fetched fetched = fetch(test::FastConfig(), server.Url("/0"));
  ASSERT_FALSE(fetched.result);
  // /0 through /10: the original request plus ten followed redirects. The redirect from /10 is
  // refused.
  EXPECT_EQ(server.Requests().size(), 11u);
  EXPECT_NE(fetched.result.error().message.find("10 redirects"), std::string::npos);
}

TEST(HttpClient, OtherStatusesFailWithTheStatusLineAndAreNotRetried) {
  LoopbackServer server([&](const test::Request&) { return test::Status(404, "Not Found"); });
  Fetched fetched = fetch(test::FastConfig(), server.Url("/feed.json"));
  ASSERT_FALSE(fetched.result);
  EXPECT_EQ(fetched.result.error().message, "GET " + server.Url("/feed.json") + ": 404 Not Found");
  // Requested once only: a 404 is not retried.
  EXPECT_EQ(server.Count("/feed.json"), 1);
}

TEST(HttpClient, RetriesTwiceOnBusyStatusesThenFails) {
  LoopbackServer storm([&](const test::Request&) {
    Reply reply = test::Status(503, "Service Unavailable");
    reply.headers.push_back({"Retry-After", "120"});
    return reply;
  });
  Fetched fetched = fetch(test::FastConfig(), storm.Url("/feed.json"));
  ASSERT_FALSE(fetched.result);
  EXPECT_EQ(fetched.result.error().message, "GET " + storm.Url("/feed.json") + ": 503 Service Unavailable");
  // The first request plus two retries.
  EXPECT_EQ(storm.Count("/feed.json"), 3);

  std::atomic<int> calls = 0;
  LoopbackServer recovering(
      [&](const test::Request&) { return ++calls == 1 ? test::Status(429, "Too Many Requests") : test::Ok("fine"); });
  Fetched recovered = fetch(test::FastConfig(), recovering.Url("/feed.json"));
  ASSERT_TRUE(recovered.result) << recovered.result.error().message;
  EXPECT_EQ(recovered.body, "fine");
}

TEST(HttpClient, RetryWaitHonoursRetryAfterUpToTheCap) {
  const Config config;  // product durations: 1 s, 3 s, cap 30 s
  struct Case {
    int retry;
    std::optional<long long> retryAfter;
    Milliseconds want;
  };
  // The wait is the retry's own delay (1 s, then 3 s) or Retry-After, whichever is larger, capped
  // at 30 s. Examples: retry 1 with Retry-After 2 gives max(3,2)=3 s; 120 is capped to 30 s; 0
  // keeps the 1 s.
  const Case cases[] = {
      {0, std::nullopt, 1s}, {1, std::nullopt, 3s}, {0, 2, 2s}, {1, 2, 3s}, {0, 120, 30s}, {1, 30, 30s}, {0, 0, 1s},
  };
  for (const Case& test : cases)
    EXPECT_EQ(RetryWait(test.retry, test.retryAfter, config), test.want)
        << test.retry << " " << test.retryAfter.value_or(-1);
}

TEST(HttpClient, ConnectionFailuresAreRetriedAndReported) {
  // A port that was just free: nothing listens there.
  int port;
  {
    LoopbackServer closed([](const test::Request&) { return test::Ok(""); });
    port = std::stoi(closed.Url("").substr(std::string("http://127.0.0.1:").size()));
  }
  Fetched fetched = fetch(test::FastConfig(), "http://127.0.0.1:" + std::to_string(port) + "/feed.json");
  ASSERT_FALSE(fetched.result);
  // Only the prefix is checked, since the reason after it comes from the system.
  EXPECT_TRUE(
      fetched.result.error().message.starts_with("GET http://127.0.0.1:" + std::to_string(port) + "/feed.json: "))
      << fetched.result.error().message;
}

TEST(HttpClient, SilentServerTimesOutAndStalledTransferFails) {
  LoopbackServer server([&](const test::Request& request) {
    Reply reply = test::Ok(std::string(1000, 'x'));
    // /silent never answers. /stall sends 100 of its 1000 bytes and then nothing.
    if (request.path == "/silent") reply.silent = true;
    if (request.path == "/stall") reply.stallAfter = 100;
    return reply;
  });
  Config config = test::FastConfig();

  Fetched silent = fetch(config, server.Url("/silent"));
  ASSERT_FALSE(silent.result);
  EXPECT_EQ(silent.result.error().message, "GET " + server.Url("/silent") + ": no response within 300ms");
  EXPECT_EQ(server.Count("/silent"), 3) << "no response counts as a connection failure";

  Fetched stalled = fetch(config, server.Url("/stall"));
  ASSERT_FALSE(stalled.result);
  // A stall gets a different message from a silent server and is reported as the transfer failing.
  EXPECT_EQ(stalled.result.error().message, "the download stalled: the connection sent nothing");
}

TEST(HttpClient, EndlessBodiesOfOtherStatusesAreNotReadAndEveryRequestHasADeadline) {
  LoopbackServer server([&](const test::Request& request) {
    Reply reply = request.path == "/missing" ? test::Status(404, "Not Found")
                  : request.path == "/moved" ? test::Redirect("/missing")
                  : request.path == "/busy"  ? test::Status(503, "Service Unavailable")
                                             : test::Ok("");
    // One byte every 5 ms, which is the 200 bytes a second the comment below counts on.
    reply.trickle = 5ms;
    return reply;
  });
  Config config = test::FastConfig();
  // Long enough for the statuses to be answered on a loaded machine; a body read to its end
  // (a gigabyte at 200 bytes a second) would never get there.
  config.requestDeadline = 20s;
  // /moved is followed to /missing, so it fails with that 404.
  for (auto [path, error] : {std::pair{"/missing", ": 404 Not Found"}, std::pair{"/moved", ": 404 Not Found"},
                             std::pair{"/busy", ": 503 Service Unavailable"}}) {
    Fetched fetched = fetch(config, server.Url(path));
    ASSERT_FALSE(fetched.result) << path;
    EXPECT_TRUE(fetched.result.error().message.ends_with(error)) << fetched.result.error().message;
    // Bodies of error statuses never reach the sink.
    EXPECT_TRUE(fetched.body.empty());
  }

  // A download that trickles along, never stalling, still ends at its deadline.
  config.requestDeadline = 500ms;
  Fetched trickling = fetch(config, server.Url("/file"));
  ASSERT_FALSE(trickling.result);
  EXPECT_EQ(trickling.result.error().message,
            "GET " + server.Url("/file") + ": the request did not finish within 500ms");
  // Bytes that arrived before the deadline stay in the sink.
  EXPECT_FALSE(trickling.body.empty());

  // A download may take its declared size at the floor rate on top of the deadline.
  EXPECT_EQ(DownloadDeadline(Config{}, 0), 60s);
  // 64*1024*600 = 39,321,600 bytes take 600 s at 64 KiB/s, added to the 60 s base, giving 660 s.
  EXPECT_EQ(DownloadDeadline(Config{}, 64 * 1024 * 600), 660s);
}

TEST(HttpClient, CancellationAbortsARunningTransfer) {
  LoopbackServer server([&](const test::Request&) {
    Reply reply = test::Ok(std::string(1000, 'x'));
    reply.stallAfter = 10;
    return reply;
  });
  Config config = test::FastConfig();
  // With an hour-long stall timeout, only cancellation can end this transfer.
  config.stallTimeout = std::chrono::hours(1);
  std::stop_source stop;
  // Waits until the server has seen the request, so the stop lands during the transfer rather than
  // before it.
  std::jthread canceller([&] {
    while (server.Requests().empty()) std::this_thread::sleep_for(5ms);
    stop.request_stop();
  });
  Fetched fetched = fetch(config, server.Url("/big"), stop.get_token());
  ASSERT_FALSE(fetched.result);
  EXPECT_EQ(fetched.result.error().message, kCancelled);
}

}  // namespace
}  // namespace update
