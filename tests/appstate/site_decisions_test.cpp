// The per-site decisions file: remembered across runs, written whole, read leniently.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "appstate/site_decisions.h"

namespace appstate {
namespace {

namespace fs = std::filesystem;

class SiteDecisionsTest : public testing::Test {
 protected:
  void SetUp() override {
    g_autofree char* made = g_dir_make_tmp("site-decisions-XXXXXX", nullptr);
    folder = made;
    path = (folder / "LumenoTools" / "site_decisions.json").string();
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
  std::string path;
};

TEST_F(SiteDecisionsTest, DecisionsSurviveARestart) {
  {
    SiteDecisionFile file(path);
    EXPECT_FALSE(file.TrustedCertificate("oa.corp:8443"));
    ASSERT_TRUE(file.TrustCertificate("oa.corp:8443", "AB:CD"));
    ASSERT_TRUE(file.RememberPermission("https://oa.corp:8443", "notifications", false));
    ASSERT_TRUE(file.RememberPermission("https://oa.corp:8443", "camera", true));
  }
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  SiteDecisionFile again(path);
  EXPECT_EQ(again.TrustedCertificate("oa.corp:8443"), "AB:CD");
  EXPECT_FALSE(again.TrustedCertificate("oa.corp"));  // another port is another host
  EXPECT_EQ(again.Permission("https://oa.corp:8443", "notifications"), false);
  EXPECT_EQ(again.Permission("https://oa.corp:8443", "camera"), true);
  EXPECT_FALSE(again.Permission("https://oa.corp:8443", "geolocation"));
  EXPECT_FALSE(again.Permission("https://other.corp", "camera"));
}

TEST_F(SiteDecisionsTest, ADamagedFileIsIgnoredAndReplacedByTheNextDecision) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "{\"certificates\": {\"a\": ";
  SiteDecisionFile file(path);
  EXPECT_FALSE(file.TrustedCertificate("a"));
  ASSERT_TRUE(file.TrustCertificate("b", "01:02"));
  EXPECT_EQ(SiteDecisionFile(path).TrustedCertificate("b"), "01:02");
}

TEST(DecodeSiteDecisions, SkipsEntriesOfTheWrongKind) {
  auto decoded = DecodeSiteDecisions(
      R"({"certificates":{"a":"AA","b":7,"c":""},"permissions":{"https://x":{"camera":true,"microphone":"yes"},"https://y":3},"later":1})");
  ASSERT_TRUE(decoded) << decoded.error().message;
  SiteDecisions expected{.certificates = {{"a", "AA"}}, .permissions = {{"https://x", {{"camera", true}}}}};
  EXPECT_EQ(*decoded, expected);
  EXPECT_EQ(DecodeSiteDecisions(EncodeSiteDecisions(expected)).value(), expected);
  EXPECT_FALSE(DecodeSiteDecisions("[]"));
}

TEST(SiteDecisionFile, LivesBesideTheConfiguration) {
  EXPECT_EQ(SiteDecisionFile::PathBeside("/home/u/.config/LumenoTools/config.json"),
            "/home/u/.config/LumenoTools/site_decisions.json");
}

}  // namespace
}  // namespace appstate
