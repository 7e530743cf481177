// Cost of building the update window's page: release notes as large as a manifest may carry
// (1 MiB), and the whole document for the offer view.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "platform/update/window/notes_html.h"
#include "platform/update/window/page_html.h"

namespace {

// About 1 MiB of typical notes: headings, lists, code, links (allowed and refused) and raw HTML.
std::string largeNotes() {
  // Release blocks are appended until the text reaches 1 MiB, so it ends slightly above that size.
  // Each block repeats the release number in text, code and both links, and the javascript: link
  // exercises a link that is refused.
  std::string notes;
  for (int release = 0; notes.size() < 1024 * 1024; ++release) {
    notes += fmt::format(
        "## Release 0.{0}.0\n\n- Faster **search** with `{0}` projects\n- Fixed *tabs* <b>raw</b>\n\n"
        "1. Open [the notes](https://example.com/{0}) or [this](javascript:alert({0}))\n\n"
        "```\nlumeno-tools --version {0}\n```\n\n> Thanks.\n\n",
        release);
  }
  return notes;
}

// Built once during static initialisation, so its construction is never timed.
const std::string kNotes = largeNotes();

void BM_RenderNotes1MiB(benchmark::State& state) {
  // DoNotOptimize keeps each rendered result from being optimised away.
  for (auto _ : state) benchmark::DoNotOptimize(update::RenderNotesHtml(kNotes));
  // Lets the table show throughput: the iterations times the size of the notes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kNotes.size()));
}
BENCHMARK(BM_RenderNotes1MiB)->Unit(benchmark::kMillisecond);

// An offer view with short notes and three buttons: one set aside, one cancel and one default.
update::View offerView() {
  update::View view;
  view.title = "A new version of Lumeno 工具箱 is available!";
  view.message = "Lumeno 工具箱 0.2.0 is now available—you have 0.1.5. Would you like to install it now?";
  view.notesMarkdown = "## What's new\n\n- one\n- two\n\n[site](https://example.com)\n";
  view.showCheckbox = true;
  view.buttons = {{.action = "skip", .label = "Skip This Version", .aside = true},
                  {.action = "later", .label = "Remind Me Later", .isCancel = true},
                  {.action = "install", .label = "Install Update", .isDefault = true}};
  return view;
}

void BM_OfferPage(benchmark::State& state) {
  update::View view = offerView();
  for (auto _ : state) benchmark::DoNotOptimize(update::PageHtml(view, 1, {}));
}
BENCHMARK(BM_OfferPage)->Unit(benchmark::kMicrosecond);

// Prints the headline figures as BENCH lines after the table.
class Figures : public benchmark::ConsoleReporter {
 public:
  // Prints the usual table first, then collects the headline lines to print at the end.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Aggregate rows such as means from repetitions are skipped, so only per-run results become
      // BENCH lines.
      if (run.run_type != Run::RT_Iteration) continue;
      // The adjusted time is in the run's own unit, and dividing by its multiplier gives seconds.
      // For example, 2.5 in milliseconds is divided by 1e3 to give 0.0025 s, printed again as 2.50
      // ms.
      double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (run.benchmark_name() == "BM_RenderNotes1MiB")
        lines_ += fmt::format("BENCH update_notes_1mib_ms {:.2f} ms\n", seconds * 1e3);
      if (run.benchmark_name() == "BM_OfferPage")
        lines_ += fmt::format("BENCH update_offer_page_us {:.1f} us\n", seconds * 1e6);
    }
  }
  // Runs after every benchmark, so the BENCH lines come after the whole table.
  void Finalize() override {
    ConsoleReporter::Finalize();
    fmt::print("{}", lines_);
  }

 private:
  std::string lines_;
};

}  // namespace

// Passing the reporter to RunSpecifiedBenchmarks makes it replace the default console output.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Figures reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
