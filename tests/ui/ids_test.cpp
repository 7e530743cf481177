// Ids, retained state and misuse: duplicate ids, unbalanced open/close and a hosted widget whose
// kind changes are reported through the error handler and never crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/elements.h"
#include "platform/ui/test_host.h"

namespace ui {
namespace {

// State<int> is keyed by an id made under each record's IdScope, so the value follows the record
// rather than its position.
TEST(Ids, RetainedStateFollowsTheRecordKeyAndExpiresWhenUntouched) {
  std::vector<int> records = {7, 9};
  std::vector<int> seen;
  bool bump = true;
  TestHost host([&](Context& cx) {
    seen.clear();
    for (int record : records) {
      IdScope scope(cx, record);
      int& counter = cx.State<int>(cx.NextId("row"));
      // First frame: the counters become 7 and 9; later frames only read them.
      if (bump) counter += record;
      seen.push_back(counter);
      Row(cx, {.key = "row"});
    }
  });
  host.Frame();
  bump = false;
  records = {9, 7};  // reordered: each record keeps its own scrap
  host.Frame();
  // After the reorder each record still reads its own value, 9 and then 7.
  EXPECT_EQ(seen, (std::vector<int>{9, 7}));

  records = {9};  // 7 is not touched in this frame, so its scrap is dropped
  host.Frame();
  records = {9, 7};
  host.Frame();
  // The frame that skipped 7 dropped its state, so it comes back starting at 0, while 9 keeps 9.
  EXPECT_EQ(seen, (std::vector<int>{9, 0}));
}

// Three unkeyed rows get ids from their position and the keyed row from its key under the parent's
// id; all four must differ and stay the same in the next frame.
TEST(Ids, PositionKeysAndExplicitKeysGiveDistinctIds) {
  std::vector<Id> ids;
  TestHost host([&](Context& cx) {
    ids.clear();
    Row(cx, {}, [&] {
      for (int i = 0; i < 3; ++i) {
        Row(cx);
        ids.push_back(cx.LastId());
      }
      Row(cx, {.key = "named"});
      ids.push_back(cx.LastId());
      EXPECT_EQ(cx.LastId(), Key("named").Under(cx.CurrentId()));
    });
  });
  host.Frame();
  std::vector<Id> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  // unique returns end only when no two of the sorted ids are equal.
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<Id> again = ids;
  host.Frame();
  EXPECT_EQ(ids, again);
}

TEST(Ids, MisuseIsReportedAndTheFrameStillCompletes) {
  struct Case {
    std::string name;
    Misuse kind;
    std::function<void(Context&, int frame)> misuse;
  };
  // Each case misuses the context in one way and expects that kind to be the first one reported.
  const std::vector<Case> cases = {
      {"duplicate keys in a loop", Misuse::DuplicateId,
       [](Context& cx, int) {
         for (int i = 0; i < 2; ++i) Row(cx, {.key = "same", .width = 10, .height = 10});
       }},
      {"close without open", Misuse::Unbalanced, [](Context& cx, int) { cx.CloseElement(); }},
      {"open without close", Misuse::Unbalanced, [](Context& cx, int) { cx.OpenElement(Direction::Row, {}); }},
      {"pop without push", Misuse::Unbalanced, [](Context& cx, int) { cx.PopId(); }},
      {"push without pop inside an element", Misuse::Unbalanced,
       [](Context& cx, int) { Row(cx, {}, [&] { cx.PushId("loose"); }); }},
      {"hosted widget changes kind", Misuse::HostedKindChanged,
       [](Context& cx, int frame) {
         // static, so the text bound to the input is the same object in both frames.
         static std::string text;
         // Frame 0 builds a text input under "field" and frame 1 a web view under the same key,
         // which is the kind change being reported.
         if (frame == 0) {
           TextInput(cx, text, {.key = "field"});
         } else {
           WebViewElement(cx, nullptr, {.key = "field"});
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int frame = 0;
    TestHost host([&](Context& cx) {
      c.misuse(cx, frame);
      Column(cx, {.width = 40, .height = 40, .label = "after"});
    });
    // Two frames, so the kind-change case can switch, and every other misuse happens twice.
    host.Frame();
    frame = 1;
    host.Frame();
    ASSERT_FALSE(host.ErrorKinds().empty());
    EXPECT_EQ(host.ErrorKinds().front(), c.kind);
    // Errors and ErrorKinds are filled together, one entry each per report.
    EXPECT_EQ(host.Errors().size(), host.ErrorKinds().size());
    // The column built after the misuse must still be found, showing the frame ran to its end.
    EXPECT_TRUE(host.Find("after"));
  }
}

}  // namespace
}  // namespace ui
