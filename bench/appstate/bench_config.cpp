// Saving and loading a large configuration: 10 000 projects and 20 open tabs, through the real
// file (temporary file, fsync, rename) in a temporary folder.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "appstate/store.h"
#include "support/median.h"

namespace {

constexpr int kProjects = 10000;
constexpr int kTabs = 20;

// The folder is made once, on the first call, and the same path is returned after that, so both
// benchmarks share one configuration file and main can remove the folder at the end.
std::string benchFolder() {
  static const std::string folder = [] {
    g_autofree char* made = g_dir_make_tmp("lumeno-bench-XXXXXX", nullptr);
    return std::string(made);
  }();
  return folder;
}

// The catalogue gets one group holding the pages page0 to page19, so that the OpenTab calls in
// fill find an entry for each tab; a failed fill aborts the run. Both the writer and the reader
// get the same configuration path inside the shared folder.
void prepare(appstate::Store& store) {
  std::vector<appstate::MenuGroup> groups(1);
  for (int i = 0; i < kTabs; ++i) {
    groups[0].Items.push_back({.ID = "page" + std::to_string(i), .Label = "页面 " + std::to_string(i)});
  }
  if (!store.FillCatalogue(groups)) std::abort();
  store.Layout.SidebarOpen = true;
  store.Layout.SidebarWidth = 220;
  store.SetConfigPathForTesting(benchFolder() + "/LumenoTools/config.json");
}

void fill(appstate::Store& store) {
  for (int i = 0; i < kTabs; ++i) store.OpenTab("page" + std::to_string(i), nullptr);
  store.Projects.reserve(kProjects);
  for (int i = 0; i < kProjects; ++i) {
    store.Projects.push_back({.ID = i,
                              .Name = "仓储管理系统 " + std::to_string(i),
                              .Icon = "WMS",
                              .Description = "华东区 \"一号\" 仓库的出入库与盘点",
                              .Group = "物流",
                              .URL = "https://wms" + std::to_string(i) + ".example.com/login"});
  }
}

// These hold one sample per iteration across every run the benchmark library makes; main prints
// their medians once all benchmarks have finished.
std::vector<double> saveTimes;
std::vector<double> loadTimes;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_SaveConfig10k(benchmark::State& state) {
  appstate::Store store;
  prepare(store);
  fill(store);
  // Each iteration saves the same full store again over the same file. The time is recorded even
  // when Save fails.
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto result = store.Save();
    saveTimes.push_back(millisecondsSince(start));
    if (!result) state.SkipWithError(result.error().message.c_str());
  }
}
BENCHMARK(BM_SaveConfig10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadConfig10k(benchmark::State& state) {
  {
    appstate::Store writer;
    prepare(writer);
    fill(writer);
    if (!writer.Save()) std::abort();
  }
  for (auto _ : state) {
    // A fresh store each time makes Load fill an empty store; prepare gives it the catalogue and
    // the configuration path.
    appstate::Store store;
    prepare(store);
    auto start = std::chrono::steady_clock::now();
    auto result = store.Load();
    loadTimes.push_back(millisecondsSince(start));
    if (!result) state.SkipWithError(result.error().message.c_str());
    // The counts must match what fill wrote: 10 000 projects and 20 tabs.
    if (store.Projects.size() != kProjects || store.Layout.Tabs.size() != kTabs) {
      state.SkipWithError("the loaded store is incomplete");
    }
  }
}
BENCHMARK(BM_LoadConfig10k)->Unit(benchmark::kMillisecond)->UseRealTime();

using benchsupport::Median;

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("BENCH config_save_10k_ms %.2f ms\n", Median(saveTimes));
  std::printf("BENCH config_load_10k_ms %.2f ms\n", Median(loadTimes));
  std::filesystem::remove_all(benchFolder());
  return 0;
}
