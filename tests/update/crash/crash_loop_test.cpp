// Installations killed at random moments: after each kill, what the next start does first
// (RecoverInterruptedInstall) must leave the whole old tree or the whole new one, and its program
// must run. The installation runs in a process of its own (install_probe), fetching the release
// from this test's loopback server.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/update/file_replace.h"
#include "platform/update/installer.h"
#include "support/archive_builder.h"
#include "support/release_server.h"
#include "support/test_folder.h"

extern char** environ;

namespace update {
namespace {

using Clock = std::chrono::steady_clock;

// Sized so the loop ends in a couple of minutes on two busy cores.
constexpr int kFiles = 2000;
constexpr int kKills = 80;

// A release: kFiles files in nested folders, a program that prints its version, and the version
// file. Between the two releases some files change, some go and some are new.
std::vector<test::TarEntry> releaseEntries(const std::string& version, int generation) {
  std::vector<test::TarEntry> entries;
  entries.push_back(test::File("lumeno-tools", "#!/bin/sh\necho " + version + "\n", 0755));
  entries.push_back(test::File(kVersionFile, version + "\n"));
  for (int folder = 0; folder < 40; ++folder) entries.push_back(test::Folder("data/f" + std::to_string(folder)));
  for (int index = 0; index < kFiles; ++index) {
    // A tenth of the names exist in one release only.
    int name = index % 10 == 0 ? index + generation * 1'000'000 : index;
    std::string path = "data/f" + std::to_string(index % 40) + "/file" + std::to_string(name);
    entries.push_back(test::File(path, version + " " + std::to_string(index) + std::string(index % 7 * 40, 'x')));
  }
  return entries;
}

int spawn(const std::vector<std::string>& command) {
  std::vector<char*> arguments;
  for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  pid_t child = 0;
  EXPECT_EQ(::posix_spawn(&child, arguments[0], nullptr, nullptr, arguments.data(), environ), 0);
  return child;
}

int waitFor(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

std::string runProgram(const std::filesystem::path& program) {
  std::string output;
  FILE* pipe = ::popen(("'" + program.string() + "' 2>&1").c_str(), "r");
  if (pipe == nullptr) return "cannot start";
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  ::pclose(pipe);
  return output;
}

TEST(CrashLoop, EveryKillLeavesAWholeOldOrNewTreeThatRuns) {
  test::TestFolder folder;
  std::filesystem::path app = folder.path() / "app";
  test::WriteFile(app / "user-notes.txt", "kept");
  test::SigningKey key;
  test::ReleaseServer server;
  const std::string versions[2] = {"0.2.0", "0.3.0"};
  Download downloads[2];
  for (int generation = 0; generation < 2; ++generation)
    downloads[generation] = server.Publish("/" + versions[generation] + ".tar.gz",
                                           test::TarGz(releaseEntries(versions[generation], generation)), key);
  auto install = [&](int generation) {
    const Download& download = downloads[generation];
    return spawn({INSTALL_PROBE, app.string(), download.url, std::to_string(download.size), download.signature,
                  key.PublicKey(), versions[generation]});
  };

  // Whole installations first: the two trees to expect, and how long one takes.
  std::map<std::string, std::string> trees[2];
  Clock::duration longest{};
  for (int generation : {0, 1, 0}) {
    auto start = Clock::now();
    ASSERT_EQ(waitFor(install(generation)), 0);
    longest = std::max(longest, Clock::now() - start);
    trees[generation] = test::Snapshot(app);
  }
  ASSERT_NE(trees[0], trees[1]);
  std::printf("one installation of %d files takes up to %.2f s\n", kFiles,
              std::chrono::duration<double>(longest).count());
  std::fflush(stdout);

  std::mt19937 random(20261217);
  int current = 0;
  int interrupted = 0;
  // Kills fall anywhere within `span`, which follows the machine's speed: a kill that came after
  // the end shortens it, one that interrupted lengthens it a little, so most kills land inside an
  // installation however the load changes while the loop runs.
  auto span = std::chrono::duration_cast<std::chrono::microseconds>(longest);
  for (int kill = 0; kill < kKills; ++kill) {
    int next = 1 - current;
    auto delay = std::chrono::duration_cast<std::chrono::microseconds>(
        span * std::uniform_real_distribution<double>(0.0, 1.0)(random));
    pid_t child = install(next);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = waitFor(child);
    if (WIFSIGNALED(status)) {
      ++interrupted;
      span = span * 21 / 20;
    } else {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "kill " << kill;
      span = span * 4 / 5;
    }

    // The next start.
    RecoverInterruptedInstall(app);
    auto tree = test::Snapshot(app);
    if (tree == trees[next])
      current = next;
    else
      ASSERT_EQ(tree, trees[current]) << "kill " << kill << " after " << delay.count() << " µs left a mixed tree";
    EXPECT_EQ(runProgram(app / "lumeno-tools"), versions[current] + "\n") << "kill " << kill;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      ASSERT_EQ(entry.path().filename(), "app") << "kill " << kill << " left a work folder";
  }
  // Most kills must have hit a running installation, or the loop tested nothing.
  EXPECT_GT(interrupted, kKills / 2);
  std::printf("%d of %d kills interrupted an installation of %d files\n", interrupted, kKills, kFiles);
}

}  // namespace
}  // namespace update
