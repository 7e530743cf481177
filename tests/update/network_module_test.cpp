// The program's side of the network module, linked like the program and built beside it: every
// call the update and the catalogue make reaches this build's module, and a module that cannot
// be used is refused with its reason.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/update/archive_unpack.h"
#include "platform/update/http_client.h"
#include "platform/update/network_module.h"
#include "platform/update/signature.h"
#include "support/archive_builder.h"
#include "support/loopback_server.h"
#include "support/signing_key.h"
#include "support/test_folder.h"

namespace update {
namespace {

using test::LoopbackServer;
using test::SigningKey;
using test::TestFolder;

bool mapped(const std::string& file) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.ends_with("/" + file)) return true;
  }
  return false;
}

TEST(NetworkModule, TheCallsOfTheUpdateAndTheCatalogueReachTheModuleBesideTheProgram) {
  // The module must not be loaded before the first network call. This holds only if no earlier
  // test in the same process has already made one.
  EXPECT_FALSE(mapped(network::kFileName));
  const std::string body = "{\"version\":\"9.9.9\"}";
  LoopbackServer server([&](const test::Request&) { return test::Ok(body); });
  std::string fetched;
  // restart clears what was received so far, so a download that starts over does not append to
  // stale data. write returns true to keep receiving.
  HttpSink sink{.restart = [&] { fetched.clear(); },
                .write = [&](std::string_view chunk) -> lumeno::Result<bool> {
                  fetched.append(chunk);
                  return true;
                }};
  auto got = HttpGet(test::FastConfig(), server.Url("/feed.json"), sink, {}, std::chrono::seconds(30));
  ASSERT_TRUE(got) << got.error().message;
  EXPECT_EQ(fetched, body);
  EXPECT_TRUE(mapped(network::kFileName));
  EXPECT_TRUE(IsAllowedAddress("https://updates.example.com/feed.json"));
  EXPECT_FALSE(IsAllowedAddress("http://updates.example.com/feed.json"));

  SigningKey key;
  // A signature over body verifies against body's digest. A signature over body plus one space
  // must not.
  for (const auto& [signed_, want] : {std::pair{body, true}, std::pair{body + " ", false}}) {
    Sha256 digest;
    digest.Update(body);
    EXPECT_EQ(bool(VerifyDigest(key.PublicKey(), digest.Finish(), key.Sign(signed_))), want) << signed_;
  }

  TestFolder folder;
  std::filesystem::path archive = folder.path() / "release.tar.gz";
  test::WriteFile(archive, test::TarGz({test::Folder("bin"), test::File("bin/tool", "#!/bin/sh\n", 0755)}));
  std::filesystem::create_directory(folder.path() / "unpacked");
  // Unpacking goes through the module as well. The tool's contents are compared byte for byte
  // after extraction.
  auto tree = UnpackArchive(archive, folder.path() / "unpacked", {});
  ASSERT_TRUE(tree) << tree.error().message;
  EXPECT_EQ(test::ReadFile(folder.path() / "unpacked" / "bin" / "tool"), "#!/bin/sh\n");
}

// One path does not exist, and the other is a module built with a different version string. Only a
// substring of the error is compared, because the message may carry more detail. The expected
// texts name the path, or both versions.
TEST(NetworkModule, AModuleThatCannotBeUsedIsRefusedWithItsReason) {
  struct Case {
    const char* path;
    const char* message;
  } cases[] = {
      {"/nonexistent/lumeno-net.so", "网络组件无法加载（/nonexistent/lumeno-net.so）"},
      {LUMENO_FOREIGN_MODULE, "网络组件的版本 0.0.0-other 与程序的版本 " LUMENO_VERSION " 不一致，请重新启动程序"},
  };
  for (const Case& c : cases) {
    auto loaded = network::Load(c.path);
    ASSERT_FALSE(loaded) << c.path;
    EXPECT_NE(loaded.error().message.find(c.message), std::string::npos) << loaded.error().message;
  }
}

}  // namespace
}  // namespace update
