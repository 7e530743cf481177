// Check cycles driven through a fake update window that answers like a user, and the facility
// running one on its own timer.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <map>
#include <utility>
#include <vector>

#include "core/json.h"
#include "platform/update/check_cycle.h"
#include "platform/update/enablement.h"
#include "platform/update/updater.h"
#include "platform/update/views.h"
#include "support/archive_builder.h"
#include "support/release_server.h"
#include "support/test_folder.h"

namespace update {
namespace {

using namespace std::chrono_literals;

// Produces a JSON string literal for the text through lumeno::json::AppendString, so names and
// values can hold any characters, including the non-ASCII product name.
std::string jsonString(std::string_view text) {
  std::string out;
  lumeno::json::AppendString(out, text);
  return out;
}

// A feed body from members and their JSON texts, in the order given.
std::string feed(const std::vector<std::pair<std::string, std::string>>& members) {
  // Values are appended as they are, so callers pass finished JSON texts: strings from jsonString,
  // numbers as plain digits.
  std::string body = "{";
  for (const auto& [name, value] : members) {
    // The body holds only "{" until a member is written, so a size above 1 means a comma is
    // needed. For example, {{"a","1"},{"b","2"}} gives {"a":1,"b":2}.
    if (body.size() > 1) body += ',';
    body += jsonString(name) + ":" + value;
  }
  return body + "}";
}

// What the fake window saw, shared by every window of a test.
struct WindowLog {
  // Taken by Show, UpdateProgress, Close and Kinds. The Cycle tests read views and closes directly
  // only after Run has returned.
  std::mutex mutex;
  std::vector<View> views;
  std::vector<std::string> progress;
  // Counts Close calls over all windows a test creates.
  int closes = 0;

  // Copies the kinds under the lock, so a comparison sees one consistent list.
  std::vector<ViewKind> Kinds() {
    std::lock_guard lock(mutex);
    std::vector<ViewKind> kinds;
    for (const View& view : views) kinds.push_back(view.kind);
    return kinds;
  }
};

// An unset checkbox is false, so {"install"} answers with the checkbox cleared.
struct UserAnswer {
  std::string action;
  bool checkbox = false;
};

// Answers each view kind the way the test's user would; closes the window on the first progress
// report when asked to.
class FakeWindow : public UpdateWindow {
 public:
  // A view whose kind is missing from answers gets no reply from the window. Each window keeps its
  // own copy of the map.
  FakeWindow(WindowLog& log, std::map<ViewKind, UserAnswer> answers, bool closeOnProgress, AnswerCallback onAnswer)
      : log_(log), answers_(std::move(answers)), closeOnProgress_(closeOnProgress), onAnswer_(std::move(onAnswer)) {}

  // Answers synchronously from inside Show. Shown serial 3, it sends {2,"install"}, then {3,
  // action, checkbox}, then {3,"skip"}. The tests' outcomes hold only if just the middle answer
  // takes effect.
  void Show(const View& view, std::uint64_t serial) override {
    {
      std::lock_guard lock(log_.mutex);
      log_.views.push_back(view);
    }
    // Kept so that UpdateProgress can answer the view shown last.
    serial_ = serial;
    if (auto found = answers_.find(view.kind); found != answers_.end()) {
      // A stale answer for the previous view first: it must be dropped.
      if (serial > 1) onAnswer_({serial - 1, "install", false});
      onAnswer_({serial, found->second.action, found->second.checkbox});
      // A second click on the same view counts for nothing.
      onAnswer_({serial, "skip", false});
    }
  }
  // Records each progress message. With closeOnProgress set, the first report makes the window
  // answer "close", as a user closing it mid-download would.
  void UpdateProgress(double, const std::string& message) override {
    {
      std::lock_guard lock(log_.mutex);
      log_.progress.push_back(message);
    }
    // Answers with serial_, which in the stall test is the serial of the Downloading view.
    if (closeOnProgress_) onAnswer_({serial_, "close", false});
  }
  void Close() override {
    std::lock_guard lock(log_.mutex);
    ++log_.closes;
  }

 private:
  WindowLog& log_;
  std::map<ViewKind, UserAnswer> answers_;
  bool closeOnProgress_;
  AnswerCallback onAnswer_;
  // Stays 0 until the first Show.
  std::uint64_t serial_ = 0;
};

// Each test gets a fresh folder, signing key, release server, in-memory state and log. Tests that
// run several cycles share state_ between them, as successive checks of one run would.
class Cycle : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = folder_.path() / "app";
    // Tests read this file back to tell whether an installation replaced it.
    test::WriteFile(app_ / "lumeno-tools", "program 0.1.5");
    config_ = test::FastConfig();
    config_.appDirectory = app_;
    config_.publicKey = key_.PublicKey();
    config_.feedUrl = server_.Url("/feed.json");
    // LoadState reads this file back so tests can check what a cycle saved, apart from the
    // in-memory state_.
    config_.stateFile = folder_.path() / "config" / "updater.json";
  }

  // Publishes a release and names it in the feed.
  void publish(const std::string& version, const std::string& notes = "") {
    // The archive holds the program and a .lumeno-version file naming the version. Publish signs
    // it with key_ and returns its url, size and signature for the feed.
    Download download = server_.Publish(
        "/" + version + ".tar.gz",
        test::TarGz({test::File("lumeno-tools", "program " + version), test::File(".lumeno-version", version)}), key_);
    // The extra member "unknown":1 is in every published feed, so each successful check also shows
    // that members the updater does not know are accepted.
    server_.PutFile("/feed.json", feed({{"version", jsonString(version)},
                                        {"url", jsonString(download.url)},
                                        {"size", std::to_string(download.size)},
                                        {"signature", jsonString(download.signature)},
                                        {"notes", jsonString(notes)},
                                        {"unknown", "1"}}));
  }

  void runCycle(std::map<ViewKind, UserAnswer> answers, bool closeOnProgress = false) {
    // Captures answers and closeOnProgress by value and log_ through this. Every window the cycle
    // asks for answers the same way and logs to the same place.
    UpdateWindowFactory factory = [&, answers, closeOnProgress](AnswerCallback onAnswer) {
      return std::make_unique<FakeWindow>(log_, answers, closeOnProgress, std::move(onAnswer));
    };
    // Nothing ever stops this fresh stop_source, so the cycle runs to its end. The relaunch
    // callback only counts its calls.
    CheckCycle(config_, state_, factory, [&] { ++relaunches_; }).Run(std::stop_source());
  }

  test::TestFolder folder_;
  std::filesystem::path app_;
  test::SigningKey key_;
  test::ReleaseServer server_;
  Config config_;
  FacilityState state_;
  WindowLog log_;
  int relaunches_ = 0;
};

TEST_F(Cycle, OfferInstallAndRelaunch) {
  publish("0.2.0", "* faster start");
  runCycle({{ViewKind::Available, {"install"}}, {ViewKind::Ready, {"relaunch"}}});

  EXPECT_EQ(log_.Kinds(), (std::vector<ViewKind>{ViewKind::Available, ViewKind::Checking, ViewKind::Downloading,
                                                 ViewKind::Installing, ViewKind::Ready}));
  const View& offer = log_.views[0];
  EXPECT_EQ(offer.title, "A new version of Lumeno 工具箱 is available!");
  EXPECT_EQ(offer.message, "Lumeno 工具箱 0.2.0 is now available—you have 0.1.5. Would you like to install it now?");
  EXPECT_EQ(offer.notesMarkdown, "* faster start");
  EXPECT_TRUE(offer.showCheckbox);
  ASSERT_EQ(offer.buttons.size(), 3u);
  EXPECT_TRUE(offer.buttons[0].aside);
  EXPECT_EQ(offer.buttons[0].label, "Skip This Version");
  EXPECT_TRUE(offer.buttons[1].isCancel);
  EXPECT_EQ(offer.buttons[1].label, "Remind Me Later");
  EXPECT_TRUE(offer.buttons[2].isDefault);
  EXPECT_EQ(offer.buttons[2].label, "Install Update");
  // By the expected order, view 3 is Installing.
  EXPECT_FALSE(log_.views[3].buttons.at(0).enabled) << "Cancel is disabled while installing";
  EXPECT_EQ(log_.views[4].message,
            "Lumeno 工具箱 0.2.0 is installed and starts the next time you open Lumeno 工具箱. Relaunch now to start "
            "using it.");

  EXPECT_EQ(test::ReadFile(app_ / "lumeno-tools"), "program 0.2.0");
  EXPECT_EQ(relaunches_, 1);
  EXPECT_EQ(log_.closes, 1);
  EXPECT_TRUE(state_.updateInstalled);
  LoadedState saved = LoadState(config_.stateFile);
  EXPECT_TRUE(saved.state.lastCheck.has_value());
  // The install answer left the checkbox cleared, so automatic downloads stay off.
  EXPECT_FALSE(saved.state.automaticDownloads);
}

TEST_F(Cycle, NothingIsOfferedForTheCurrentOrTheSkippedVersion) {
  struct Case {
    const char* version;
    const char* skipped;
    bool offered;
  };
  // The cases are: the current version, the same with a leading v and a +7 suffix, an older
  // version, the skipped version itself, and a version newer than the skipped one.
  const Case cases[] = {{"0.1.5", "", false},
                        {"v0.1.5+7", "", false},
                        {"0.1.4", "", false},
                        {"0.2.0", "0.2.0", false},
                        {"0.2.1", "0.2.0", true}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.version);
    publish(test.version);
    // Set in memory before each round. Only an exact match with the published version suppresses
    // the offer.
    state_.saved.skippedVersion = test.skipped;
    log_.views.clear();
    // "later" installs nothing, so the program stays at 0.1.5 through every round, as the final
    // check requires.
    runCycle({{ViewKind::Available, {"later"}}});
    EXPECT_EQ(log_.Kinds().size(), test.offered ? 1u : 0u);
  }
  EXPECT_EQ(test::ReadFile(app_ / "lumeno-tools"), "program 0.1.5");
}

TEST_F(Cycle, SkipAndLaterAreRememberedAndAutomaticDownloadsInstallSilently) {
  publish("0.2.0");
  runCycle({{ViewKind::Available, {"skip"}}});
  EXPECT_EQ(LoadState(config_.stateFile).state.skippedVersion, "0.2.0");

  publish("0.3.0");
  // Cleared by later, but the checked box still turns on automatic downloads, without installing
  // now.
  runCycle({{ViewKind::Available, {"later", /*checkbox=*/true}}});
  State saved = LoadState(config_.stateFile).state;
  EXPECT_TRUE(saved.automaticDownloads);
  EXPECT_EQ(saved.skippedVersion, "0.2.0");
  EXPECT_EQ(test::ReadFile(app_ / "lumeno-tools"), "program 0.1.5");

  log_.views.clear();
  // With no answers at all, the third cycle proves that saved automatic downloads install without
  // asking.
  runCycle({});
  EXPECT_TRUE(log_.Kinds().empty()) << "automatic installs show no window";
  EXPECT_EQ(test::ReadFile(app_ / "lumeno-tools"), "program 0.3.0");
  EXPECT_EQ(relaunches_, 0);
  EXPECT_TRUE(state_.updateInstalled);
}

TEST_F(Cycle, ClosingTheOfferChangesNothing) {
  publish("0.2.0");
  // Closing ignores the checked box: neither the skipped version nor automatic downloads change.
  runCycle({{ViewKind::Available, {"close", /*checkbox=*/true}}});
  EXPECT_EQ(log_.Kinds(), std::vector<ViewKind>{ViewKind::Available});
  EXPECT_EQ(LoadState(config_.stateFile).state.skippedVersion, "");
  EXPECT_FALSE(state_.saved.automaticDownloads);
  EXPECT_EQ(state_.saved.skippedVersion, "");
  EXPECT_EQ(log_.closes, 1);
}

TEST_F(Cycle, AManifestWithoutSignatureIsAFailedCheck) {
  // Has version, url and size but no signature.
  server_.PutFile("/feed.json", R"({"version":"0.2.0","url":"https://u/a.tar.gz","size":5})");
  runCycle({{ViewKind::Available, {"install"}}});
  EXPECT_TRUE(log_.Kinds().empty());
  EXPECT_TRUE(state_.lastFailure.has_value());
  // A failed check does not record a last check time.
  EXPECT_FALSE(state_.saved.lastCheck.has_value());

  // Publishing the current version makes the next check succeed with nothing to offer.
  publish("0.1.5");
  runCycle({});
  EXPECT_FALSE(state_.lastFailure.has_value()) << "a successful check clears the failure";
  EXPECT_TRUE(state_.saved.lastCheck.has_value());
}

TEST_F(Cycle, AnOversizedManifestFailsToParse) {
  // The notes alone are kManifestLimit characters, so the whole body, with its other members,
  // exceeds the limit.
  std::string padded = R"({"version":"0.2.0","url":"https://u/a.tar.gz","signature":"c2ln","notes":")" +
                       std::string(kManifestLimit, 'n') + "\"}";
  server_.PutFile("/feed.json", padded);
  runCycle({{ViewKind::Available, {"later"}}});
  EXPECT_TRUE(log_.Kinds().empty());
  EXPECT_TRUE(state_.lastFailure.has_value());
}

TEST_F(Cycle, ClosingTheWindowDuringTheDownloadAbortsItAndLeavesTheAppAlone) {
  // The server sends a quarter of the archive and then nothing, until the window is closed.
  std::string archive(4000, 'z');
  test::Reply stalled = test::Ok(archive);
  // 1000 of the 4000 bytes, a quarter.
  stalled.stallAfter = 1000;
  server_.Put("/0.2.0.tar.gz", stalled);
  server_.PutFile("/feed.json", feed({{"version", jsonString("0.2.0")},
                                      {"url", jsonString(server_.Url("/0.2.0.tar.gz"))},
                                      {"size", std::to_string(archive.size())},
                                      {"signature", jsonString(key_.Sign(archive))}}));
  // An hour-long stall timeout means only the window closing can end the download within the test.
  config_.stallTimeout = 1h;
  const auto before = test::Snapshot(app_);

  runCycle({{ViewKind::Available, {"install"}}, {ViewKind::Error, {"ok"}}}, /*closeOnProgress=*/true);
  // A single report, taken after the first 1000 bytes. 1000 of 4000 bytes is 0.001 of 0.004 MB,
  // which shows as 0.0 of 0.0 at one decimal.
  EXPECT_EQ(log_.progress, std::vector<std::string>{"0.0 MB of 0.0 MB"});
  // A close during the download leaves no Error view after Downloading, even though an Error
  // answer is ready.
  EXPECT_EQ(log_.Kinds().back(), ViewKind::Downloading);
  EXPECT_EQ(test::Snapshot(app_), before);
  EXPECT_EQ(relaunches_, 0);
  EXPECT_EQ(log_.closes, 1);
}

TEST_F(Cycle, AFailedInstallationShowsTheError) {
  publish("0.2.0");
  // Replaces the archive after the feed was written, so the feed's size and signature no longer
  // match what is served.
  server_.PutFile("/0.2.0.tar.gz", "a truncated archive");
  runCycle({{ViewKind::Available, {"install"}}, {ViewKind::Error, {"ok"}}});
  ASSERT_EQ(log_.Kinds().back(), ViewKind::Error);
  EXPECT_EQ(log_.views.back().title, "Update Error!");
  EXPECT_TRUE(log_.views.back().detail.starts_with("installing the update failed: downloaded "))
      << log_.views.back().detail;
  EXPECT_EQ(test::ReadFile(app_ / "lumeno-tools"), "program 0.1.5");
  EXPECT_FALSE(state_.updateInstalled);
}

TEST_F(Cycle, ANewerVersionFoundBeforeInstallingIsInstalledInstead) {
  publish("0.2.0");
  // The feed moves on while the offer is shown.
  std::map<ViewKind, UserAnswer> answers{{ViewKind::Available, {"install"}}, {ViewKind::Ready, {"later"}}};
  // The factory runs when the cycle first creates a window, after the check that found 0.2.0. The
  // Checking step after install therefore reads a feed naming 0.3.0.
  UpdateWindowFactory factory = [&](AnswerCallback onAnswer) {
    publish("0.3.0");
    return std::make_unique<FakeWindow>(log_, answers, false, std::move(onAnswer));
  };
  CheckCycle(config_, state_, factory, [&] { ++relaunches_; }).Run(std::stop_source());
  EXPECT_NE(log_.views.at(0).message.find("0.2.0"), std::string::npos);
  EXPECT_NE(log_.views.back().message.find("0.3.0"), std::string::npos);
  EXPECT_EQ(test::ReadFile(app_ / "lumeno-tools"), "program 0.3.0");
  // Ready was answered later, so no relaunch happens.
  EXPECT_EQ(relaunches_, 0);
}

TEST(Enablement, FoldersOfTheSystemOrOfAnotherUserAreNotUpdated) {
  test::TestFolder own;
  EXPECT_FALSE(SystemOwnedFolder(own.path()));
  for (const char* folder : {"/usr", "/usr/bin", "/usr/local/bin", "/usr/../usr/lib"})
    EXPECT_TRUE(SystemOwnedFolder(folder)) << folder;
  // A path that does not exist also counts as system-owned.
  EXPECT_TRUE(SystemOwnedFolder(own.path() / "missing"));
  // A folder of another user, when this test may make one.
  std::filesystem::path other = own.path() / "other";
  std::filesystem::create_directory(other);
  // Only root can give a folder to uid and gid 65534. Otherwise this case is left out.
  if (::geteuid() == 0 && ::chown(other.c_str(), 65534, 65534) == 0) {
    EXPECT_TRUE(SystemOwnedFolder(other));
  }
}

TEST_F(Cycle, UpdatesUnavailableWhenUpdatingStoppedBeingEnabled) {
  config_.productionBuild = false;
  runCycle({{ViewKind::Unavailable, {"ok"}}});
  ASSERT_EQ(log_.Kinds(), std::vector<ViewKind>{ViewKind::Unavailable});
  EXPECT_EQ(
      log_.views[0].message,
      "Lumeno 工具箱 cannot update itself where it is installed. If a package manager installed it, update it there.");
  // The server saw no request: the cycle stopped before fetching the feed.
  EXPECT_EQ(server_.RequestCount(), 0);
}

TEST_F(Cycle, TheFacilityChecksOnItsTimerAndRequestsTheRelaunch) {
  publish("0.2.0");
  // Fulfilled by the relaunch callback, which the Updater calls from its own timer-driven cycle.
  std::promise<void> relaunched;
  Updater updater(config_);
  updater.Start(
      [&](AnswerCallback onAnswer) {
        return std::make_unique<FakeWindow>(
            log_, std::map<ViewKind, UserAnswer>{{ViewKind::Available, {"install"}}, {ViewKind::Ready, {"relaunch"}}},
            false, std::move(onAnswer));
      },
      [&] { relaunched.set_value(); });
  ASSERT_TRUE(updater.Enabled());
  // A generous bound that only stops a broken build from hanging the suite.
  ASSERT_EQ(relaunched.get_future().wait_for(30s), std::future_status::ready);
  // Called only after the relaunch, so the installation checked below has finished.
  updater.Stop();
  EXPECT_EQ(test::ReadFile(app_ / "lumeno-tools"), "program 0.2.0");

  Config unset = config_;
  // An empty feed URL is enough for the updater to report itself disabled. It is started with
  // empty factories that it never calls.
  unset.feedUrl.clear();
  Updater disabled(unset);
  disabled.Start({}, {});
  EXPECT_FALSE(disabled.Enabled());
}

}  // namespace
}  // namespace update
