// Installing releases into a temporary application folder, and refusing hostile ones.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/update/file_replace.h"
#include "platform/update/installer.h"
#include "platform/update/views.h"
#include "support/archive_builder.h"
#include "support/release_server.h"
#include "support/test_folder.h"

namespace update {
namespace {

using test::File;
using test::Folder;
using test::Symlink;
using test::TarEntry;
using test::TarGz;

// Records every observer callback as a string, in call order, so a test can compare the whole
// sequence of events with one EXPECT_EQ.
class RecordingObserver : public InstallObserver {
 public:
  void OnDownloadStarted() override { events.push_back("download"); }
  void OnProgress(std::uint64_t received, std::uint64_t total) override {
    events.push_back(ProgressMessage(received, total));
  }
  void OnAllBytes() override { events.push_back("all bytes"); }
  std::vector<std::string> events;
};

// Each test gets its own temporary folder holding app/, with an executable and one file that no
// update ever ships. config_ points the installer at that folder and at key_, so archives
// published with key_ verify.
class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = folder_.path() / "app";
    test::WriteFile(app_ / "lumeno-tools", "old program");
    ::chmod((app_ / "lumeno-tools").c_str(), 0755);
    // This file is never part of any release, so every install and every refusal must leave it
    // alone.
    test::WriteFile(app_ / "user-notes.txt", "kept");
    config_ = test::FastConfig();
    config_.appDirectory = app_;
    config_.publicKey = key_.PublicKey();
  }

  // Publishes the raw archive bytes under "/<version>.tar.gz", signed with key_, and uses whatever
  // Publish returns as the manifest's archive download. Callers may later change what the server
  // sends at that path without changing this manifest's size or signature.
  Manifest release(const std::string& version, const std::string& archive) {
    Manifest manifest;
    manifest.version = version;
    manifest.archive = server_.Publish("/" + version + ".tar.gz", archive, key_);
    return manifest;
  }
  // A release archive as `make release` builds it: the entries and the signed version file.
  Manifest release(const std::string& version, std::vector<TarEntry> entries) {
    return release(version, releaseArchive(version, std::move(entries)));
  }
  // The version file is appended as the last entry. Install compares its contents with the
  // manifest's version, so leaving it out is how the "no version file" case is built.
  static std::string releaseArchive(const std::string& version, std::vector<TarEntry> entries) {
    entries.push_back(File(kVersionFile, version + "\n"));
    return TarGz(entries);
  }

  // A fresh observer is used on each call, and events_ is overwritten, so it only ever holds the
  // events of the latest install.
  lumeno::Result<void> install(const Manifest& manifest) {
    RecordingObserver observer;
    auto result = Installer(config_).Install(manifest, observer, {});
    events_ = observer.events;
    return result;
  }

  // Nothing but the application's folder is left beside it.
  void expectNoLeftovers() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
      names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"app"});
  }

  test::TestFolder folder_;
  std::filesystem::path app_;
  test::SigningKey key_;
  test::ReleaseServer server_;
  Config config_;
  std::vector<std::string> events_;
};

// Two releases in a row. Files that 0.2.0 installed but 0.3.0 leaves out (lib/b.so, lib/c.so and
// the link current) are removed because the installed record lists them. user-notes.txt is never
// in the record, so it stays.
TEST_F(Install, ReplacesFilesKeepsOthersAndRemovesWhatThePreviousUpdateInstalled) {
  // The modes are chosen to exercise masking: 0600, 04777 and 0666 are checked below against their
  // installed results.
  ASSERT_TRUE(install(
      release("0.2.0", {File("lumeno-tools", "program 2", 0755), Folder("lib"), File("lib/a.so", "a", 0600),
                        File("lib/b.so", "b", 04777), File("lib/c.so", "c", 0666), Symlink("current", "lib/a.so")})));
  EXPECT_EQ(events_, (std::vector<std::string>{"download", "all bytes"}));
  EXPECT_EQ(test::ReadFile(app_ / "lumeno-tools"), "program 2");
  struct stat info {};
  ASSERT_EQ(::stat((app_ / "lumeno-tools").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  // Modes are masked: no set-id bits, nothing writable by others.
  for (auto [path, mode] : {std::pair{"lib/a.so", 0644u}, std::pair{"lib/b.so", 0755u}, std::pair{"lib/c.so", 0644u},
                            std::pair{"lib", 0755u}}) {
    ASSERT_EQ(::stat((app_ / path).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode) << path;
  }
  // The link keeps its relative target text as written in the archive.
  EXPECT_EQ(std::filesystem::read_symlink(app_ / "current"), "lib/a.so");
  EXPECT_EQ(test::ReadFile(app_ / "user-notes.txt"), "kept");
  expectNoLeftovers();

  ASSERT_TRUE(install(release("0.3.0", {File("lumeno-tools", "program 3", 0755), File("lib/a.so", "a3")})));
  EXPECT_EQ(test::ReadFile(app_ / "lumeno-tools"), "program 3");
  EXPECT_EQ(test::ReadFile(app_ / "lib/a.so"), "a3");
  EXPECT_FALSE(std::filesystem::exists(app_ / "lib/b.so"));
  EXPECT_FALSE(std::filesystem::is_symlink(app_ / "current"));
  EXPECT_EQ(test::ReadFile(app_ / "user-notes.txt"), "kept");
  // The record holds exactly the files of the latest release, including the version file, and no
  // folders: lib is not listed.
  EXPECT_EQ(ReadInstalledRecord(app_), (std::set<std::string>{".lumeno-version", "lib/a.so", "lumeno-tools"}));
  expectNoLeftovers();
}

// The first install has no deltas, so the full 0.1.5 archive is used. For 0.2.0, the delta "from
// 0.1.4" does not match the current version and is never fetched. The delta from "v0.1.5" is
// chosen for current version "0.1.5", so the leading v does not stop the match.
TEST_F(Install, PatchFromTheCurrentVersionIsUsedAndABrokenPatchFallsBackToTheArchive) {
  config_.currentVersion = "0.1.4";
  ASSERT_TRUE(install(release(
      "0.1.5", {File("lumeno-tools", "program 1"), File("data/old.txt", "old"), File("data/same.txt", "same")})));
  config_.currentVersion = "0.1.5";

  // The patch also names a file of the user's: it stays.
  std::string patch = releaseArchive(
      "0.2.0", {File("lumeno-tools", "program 2"), File(".lumeno-delta-removed", "data/old.txt\nuser-notes.txt\n")});
  Manifest manifest = release("0.2.0", {File("lumeno-tools", "program 2 (full)"), File("data/same.txt", "same")});
  manifest.deltas.push_back({"0.1.4", server_.Publish("/wrong-patch", "not used", key_)});
  manifest.deltas.push_back({"v0.1.5", server_.Publish("/patch", patch, key_)});
  ASSERT_TRUE(install(manifest));
  // Neither the full archive nor the non-matching patch was requested even once.
  EXPECT_EQ(server_.Count("/0.2.0.tar.gz"), 0);
  EXPECT_EQ(server_.Count("/wrong-patch"), 0);
  EXPECT_EQ(test::ReadFile(app_ / "lumeno-tools"), "program 2");
  EXPECT_FALSE(std::filesystem::exists(app_ / "data/old.txt"));
  EXPECT_EQ(test::ReadFile(app_ / "data/same.txt"), "same");
  EXPECT_EQ(test::ReadFile(app_ / "user-notes.txt"), "kept");
  // data/same.txt stays in the record even though the patch did not ship it, because it remains
  // part of the installed release.
  EXPECT_EQ(ReadInstalledRecord(app_), (std::set<std::string>{".lumeno-version", "data/same.txt", "lumeno-tools"}));

  // A patch that does not verify: the whole archive is downloaded instead.
  config_.currentVersion = "0.2.0";
  Manifest next = release("0.3.0", {File("lumeno-tools", "program 3 (full)")});
  // The patch is given the full archive's signature, which does not match the patch bytes.
  // Verification fails, the full archive is fetched once instead, and "evil" is never written.
  next.deltas.push_back({"0.2.0", server_.Publish("/patch3", TarGz({File("lumeno-tools", "evil")}), key_)});
  next.deltas.back().download.signature = next.archive.signature;
  ASSERT_TRUE(install(next));
  EXPECT_EQ(server_.Count("/0.3.0.tar.gz"), 1);
  EXPECT_EQ(test::ReadFile(app_ / "lumeno-tools"), "program 3 (full)");
  // 0.3.0's full archive omits data/same.txt, and the record listed it, so it is removed.
  EXPECT_FALSE(std::filesystem::exists(app_ / "data/same.txt"));
  expectNoLeftovers();
}

// Every case starts from a valid manifest for good and changes one thing. It then expects the
// exact error message, an unchanged app folder and nothing left beside it.
TEST_F(Install, HostileUpdatesInstallNothing) {
  const std::string good = releaseArchive("0.2.0", {File("lumeno-tools", "program 2")});
  test::SigningKey otherKey;
  struct Case {
    const char* what;
    std::function<void(Manifest&)> prepare;
    std::string error;
  };
  // Returns a prepare step that replaces the manifest with a proper 0.2.0 release of the given
  // entries plus the version file, so only the hostile entry is wrong. entries is captured by
  // value because the step runs after this helper returns.
  auto archive = [&](std::vector<TarEntry> entries) {
    return [this, entries](Manifest& manifest) { manifest = release("0.2.0", entries); };
  };
  // "d" followed by kMaxPathDepth copies of "/d" has kMaxPathDepth + 1 components, one past the
  // limit.
  std::string tooDeep = "d";
  for (std::size_t depth = 1; depth <= kMaxPathDepth; ++depth) tooDeep += "/d";
  // In "one byte short" and "one byte long", PutFile changes only the served bytes while the
  // manifest keeps good's size and signature. In "link chain escaping", deep/er/s resolves to a,
  // so t = deep/er/s/../../x climbs two levels above a, out of the app. Read as plain text, the
  // same path would collapse to deep/x, so links must be resolved rather than the text normalised.
  const std::vector<Case> cases = {
      {"signed by another key", [&](Manifest& m) { m.archive.signature = otherKey.Sign(good); },
       "the update is not signed with the app's key"},
      {"signature not Base64", [&](Manifest& m) { m.archive.signature = "!!not base64!!"; },
       "the update is not signed with the app's key"},
      {"public key too short", [&](Manifest&) { config_.publicKey = test::EncodeBase64(std::string(31, 'k')); },
       "invalid update public key"},
      {"one byte short", [&](Manifest&) { server_.PutFile("/0.2.0.tar.gz", good.substr(1)); },
       "downloaded " + std::to_string(good.size() - 1) + " bytes, want " + std::to_string(good.size())},
      {"one byte long", [&](Manifest&) { server_.PutFile("/0.2.0.tar.gz", good + "x"); },
       "downloaded " + std::to_string(good.size() + 1) + " bytes, want " + std::to_string(good.size())},
      {"size 0", [&](Manifest& m) { m.archive.size = 0; }, "invalid size 0"},
      {"size over 1 GiB", [&](Manifest& m) { m.archive.size = kMaxArchiveSize + 1; }, "invalid size 1073741825"},
      {"path traversal", archive({File("a/../../evil", "x")}), "invalid path in update archive: \"a/../../evil\""},
      {"absolute path", archive({File("/tmp/evil", "x")}), "invalid path in update archive: \"/tmp/evil\""},
      {"the folder itself", archive({Folder("./")}), "invalid path in update archive: \"./\""},
      {"link pointing out", archive({Symlink("out", "../outside")}),
       "update archive link \"out\" points outside the app"},
      {"absolute link", archive({Symlink("passwd", "/etc/passwd")}),
       "update archive link \"passwd\" points outside the app"},
      {"link chain escaping",
       archive({Folder("a"), Folder("deep/er"), Symlink("deep/er/s", "../../a"), Symlink("t", "deep/er/s/../../x")}),
       "update archive link \"t\" points outside the app"},
      {"writing through a link", archive({Folder("sub"), Symlink("l", "sub"), File("l/x", "x")}),
       "invalid path in update archive: \"l/x\""},
      {"hard link", archive({File("a", "x"), TarEntry{.name = "b", .type = '1', .link = "a"}}),
       "unsupported entry in update archive: \"b\""},
      {"device node", archive({TarEntry{.name = "tty", .type = '3'}}), "unsupported entry in update archive: \"tty\""},
      {"fifo", archive({TarEntry{.name = "pipe", .type = '6'}}), "unsupported entry in update archive: \"pipe\""},
      {"duplicate names", archive({File("lumeno-tools", "1"), File("./lumeno-tools", "2")}),
       "update archive holds \"./lumeno-tools\" more than once"},
      {"claims more than 8 GiB", archive({TarEntry{.name = "huge", .claimedSize = kMaxUnpackedBytes + 1}}),
       "update archive unpacks to more than 8589934592 bytes"},
      {"empty archive", [&](Manifest& m) { m = release("0.2.0", TarGz({})); }, "the update is empty"},
      {"too deep", archive({File(tooDeep, "x")}), "invalid path in update archive: \"" + tooDeep + "\""},
      // The feed's version is not signed; the archive's own version file is.
      {"no version file", [&](Manifest& m) { m = release("0.2.0", TarGz({File("lumeno-tools", "program 2")})); },
       "the update archive has no .lumeno-version file"},
      {"an old release offered as new",
       [&](Manifest& m) { m = release("9.9.9", releaseArchive("0.1.0", {File("lumeno-tools", "program 0.1")})); },
       "the update archive holds version \"0.1.0\", not the offered \"9.9.9\""},
      {"not newer than the running version",
       [&](Manifest& m) { m = release("0.1.5", {File("lumeno-tools", "program 1.5")}); },
       "the update archive's version \"0.1.5\" is not newer than the running version \"0.1.5\""},
      {"the installer's own record", archive({File(kInstalledRecord, "lumeno-tools")}),
       "invalid path in update archive: \".lumeno-update-files\""},
      {"redirect to plain http",
       [&](Manifest&) { server_.Put("/0.2.0.tar.gz", test::Redirect("http://updates.example.com/a.tar.gz")); },
       "downloading: refusing to download http://updates.example.com/a.tar.gz: updates need HTTPS"},
      {"stalled server",
       [&](Manifest&) {
         test::Reply stalled = test::Ok(good);
         // The reply announces the full length of good but sends 5 bytes and then holds the
         // connection silent, so only the client's own stall detection can end the download.
         stalled.stallAfter = 5;
         server_.Put("/0.2.0.tar.gz", stalled);
       },
       "downloading: the download stalled: the connection sent nothing"},
      {"503 storm", [&](Manifest&) { server_.Put("/0.2.0.tar.gz", test::Status(503, "Service Unavailable")); },
       "downloading: GET " + server_.Url("/0.2.0.tar.gz") + ": 503 Service Unavailable"},
  };
  // One snapshot serves every case, so a case that changes the app also makes every later case
  // fail.
  const auto before = test::Snapshot(app_);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // Restored on each pass because the "public key too short" case changes config_ rather than
    // the manifest.
    config_.publicKey = key_.PublicKey();
    Manifest manifest = release("0.2.0", good);
    // prepare runs after the fresh manifest is built, so it may rewrite the manifest, swap the
    // server's reply or change config_.
    test.prepare(manifest);
    auto result = install(manifest);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, test.error);
    EXPECT_EQ(test::Snapshot(app_), before);
    expectNoLeftovers();
  }
}

// 0.2.0 installs lib/libfoo.so; 0.3.0 turns lib into a link to lib64. Nothing is ever removed
// through the new link, and a folder holding a file of the user's is never replaced.
TEST_F(Install, AFolderTurnedIntoALinkKeepsTheUsersFilesAndTheNewOnes) {
  ASSERT_TRUE(install(
      release("0.2.0", {File("lumeno-tools", "program 2", 0755), Folder("lib"), File("lib/libfoo.so", "foo 2")})));
  // The link lib is listed before the folder lib64 it points to.
  const std::vector<TarEntry> linked = {File("lumeno-tools", "program 3", 0755), Symlink("lib", "lib64"),
                                        Folder("lib64"), File("lib64/libfoo.so", "foo 3")};

  // This file is not in the installed record, so replacing lib with a link would lose it. The
  // whole install is refused before anything changes.
  test::WriteFile(app_ / "lib/user-plugin.so", "the user's");
  const auto before = test::Snapshot(app_);
  auto refused = install(release("0.3.0", linked));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message,
            "the update replaces the folder \"lib\", which holds \"lib/user-plugin.so\" that no update installed");
  EXPECT_EQ(test::Snapshot(app_), before);
  expectNoLeftovers();

  // With the user's file gone, lib holds only lib/libfoo.so, which the record lists, so lib may
  // now be replaced.
  std::filesystem::remove(app_ / "lib/user-plugin.so");
  ASSERT_TRUE(install(release("0.3.0", linked)));
  EXPECT_EQ(std::filesystem::read_symlink(app_ / "lib"), "lib64");
  EXPECT_EQ(test::ReadFile(app_ / "lib64/libfoo.so"), "foo 3");
  // The old path now reads through the new link and gets lib64's new copy.
  EXPECT_EQ(test::ReadFile(app_ / "lib/libfoo.so"), "foo 3");
  EXPECT_EQ(test::ReadFile(app_ / "user-notes.txt"), "kept");
  expectNoLeftovers();
}

// Calls ReplaceFiles directly with a hand-built tree. The snapshot includes lib/a.so as "old a",
// so the rollback must restore the old contents of both files that were replaced.
TEST_F(Install, FailedReplacementPutsEveryFileBack) {
  test::WriteFile(app_ / "lib/a.so", "old a");
  const auto before = test::Snapshot(app_);
  std::filesystem::path staging = folder_.path() / "staging";
  std::filesystem::path backup = folder_.path() / "backup";
  test::WriteFile(staging / "lumeno-tools", "new program");
  test::WriteFile(staging / "lib/a.so", "new a");
  std::filesystem::create_directory(backup);
  // "lib/missing" is not in the staging folder, so moving it in fails after two files were replaced.
  UnpackedTree tree{{{"lumeno-tools", EntryKind::File},
                     {"lib", EntryKind::Directory},
                     {"new", EntryKind::Directory},
                     {"lib/a.so", EntryKind::File},
                     {"lib/missing", EntryKind::File}}};
  auto replaced = ReplaceFiles({app_, staging, backup, folder_.path() / "journal"}, tree, {"user-notes.txt"}, {});
  ASSERT_FALSE(replaced);
  EXPECT_EQ(test::Snapshot(app_), before);
  // The journal, kept beside the app while files are being moved, is removed once the rollback is
  // done.
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "journal"));
}

TEST(InstallProgress, MegabytesHaveOneDecimal) {
  // Bytes are divided by 1,000,000 and rounded to one decimal: 12,345,678 → 12.3, 45,600,000 →
  // 45.6, and 999,999 rounds up to 1.0 rather than being cut to 0.9.
  EXPECT_EQ(ProgressMessage(12'345'678, 45'600'000), "12.3 MB of 45.6 MB");
  EXPECT_EQ(ProgressMessage(0, 999'999), "0.0 MB of 1.0 MB");
}

}  // namespace
}  // namespace update
