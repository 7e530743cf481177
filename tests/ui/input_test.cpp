// Pointer rules: hover, the innermost pressable takes the click, press and release must both
// land on it, double-clicks, window-drag regions and deferred handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/elements.h"
#include "platform/ui/test_host.h"

namespace ui {
namespace {

// A card (200 × 100 at 0,0) holding a button (50 × 30 at 10,10); counts what each reports.
struct CardView {
  // Each counter adds that frame's flag, so it ends up equal to the number of frames that reported
  // the event.
  int cardClicks = 0, buttonClicks = 0, cardDoubleClicks = 0;
  Response card, button;
  // Used as the fourth margin value, which is the left one in top, right, bottom, left order, so
  // setting it shifts the card and its button right.
  float offsetX = 0;

  void operator()(Context& cx) {
    Column(cx, {.margin = {0, 0, 0, offsetX}}, [&] {
      // The card's padding of 10 is what puts the button at 10,10 inside it.
      card = Pressable(cx, {.padding = 10, .width = 200, .height = 100, .label = "card"},
                       [&] { button = Pressable(cx, {.width = 50, .height = 30, .label = "button"}, [] {}); });
    });
    cardClicks += card.clicked;
    buttonClicks += button.clicked;
    cardDoubleClicks += card.doubleClicked;
  }
};

TEST(Input, ClickGoesToTheInnermostPressableWhenPressAndReleaseLandOnIt) {
  struct Case {
    std::string name;
    Point press, release;
    int cardClicks, buttonClicks;
  };
  // onButton lies inside the button (10 to 60 across, 10 to 40 down), onCard lies inside the card
  // but past the button, and outside lies beyond the 200 × 100 card.
  const Point onButton{20, 20}, onCard{150, 80}, outside{300, 300};
  const std::vector<Case> cases = {
      {"button inside the card", onButton, onButton, 0, 1},
      {"card outside the button", onCard, onCard, 1, 0},
      {"press on the button, release on the card", onButton, onCard, 0, 0},
      {"press on the card, release on the button", onCard, onButton, 0, 0},
      {"press on the card, release outside", onCard, outside, 0, 0},
      {"press outside, release on the card", outside, onCard, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh view and host for each case keep counts and pointer state from carrying over between
    // cases.
    CardView view;
    // std::ref makes the host call this very object, so the counters checked below are the ones
    // its frames update.
    TestHost host(std::ref(view), {400, 400});
    // The first frame lays the elements out, and pointer events are hit-tested against that
    // layout.
    host.Frame();
    host.MoveTo(c.press);
    host.Press(c.press);
    // A frame between press and release makes them arrive in different frames, so the press target
    // has to be remembered until the release.
    host.Frame();
    host.MoveTo(c.release);
    host.Release(c.release);
    host.Settle();
    EXPECT_EQ(view.cardClicks, c.cardClicks);
    EXPECT_EQ(view.buttonClicks, c.buttonClicks);
  }
}

TEST(Input, PressedWhileHeldAndClickedOnlyInTheReleaseFrame) {
  CardView view;
  TestHost host(std::ref(view), {400, 400});
  host.Frame();
  host.MoveTo({20, 20});
  host.Press({20, 20});
  host.Frame();
  EXPECT_TRUE(view.button.pressed);
  // The pointer is over the card too, but only the innermost pressable takes the press.
  EXPECT_FALSE(view.card.pressed);
  EXPECT_FALSE(view.button.clicked);
  host.Release({20, 20});
  host.Frame();
  EXPECT_FALSE(view.button.pressed);
  EXPECT_TRUE(view.button.clicked);
  // One more frame clears the flag, and the counter staying at 1 shows the click was reported
  // once.
  host.Frame();
  EXPECT_FALSE(view.button.clicked);
  EXPECT_EQ(view.buttonClicks, 1);
}

TEST(Input, HoverFollowsThePointerIncludingOverChildren) {
  CardView view;
  TestHost host(std::ref(view), {400, 400});
  host.Frame();
  EXPECT_FALSE(view.card.hovered);  // nothing is hovered before a layout exists

  host.MoveTo({20, 20});
  host.Frame();
  EXPECT_TRUE(view.card.hovered);
  // The button sits inside the card, so both report hover at the same time.
  EXPECT_TRUE(view.button.hovered);

  host.MoveTo({150, 80});
  host.Frame();
  EXPECT_TRUE(view.card.hovered);
  EXPECT_FALSE(view.button.hovered);

  // Leave takes the pointer out of the window altogether.
  host.Leave();
  host.Frame();
  EXPECT_FALSE(view.card.hovered);
}

TEST(Input, HitTestingUsesThePreviousFramesRectangles) {
  CardView view;
  TestHost host(std::ref(view), {400, 400});
  host.Frame();
  // The view moves the card away in the frame that replays the click: the click still lands
  // where the user saw the card.
  view.offsetX = 250;
  // The click is tested against the previous frame's rectangles, where the card spans 0 to 200, so
  // 150,80 hits it even though this frame moves the card to x 250.
  host.Click(Point{150, 80});
  EXPECT_EQ(view.cardClicks, 1);
  EXPECT_EQ(host.Find("card")->rect.x, 250);
}

TEST(Input, DoubleClickIsReportedOnceAndAlsoClicks) {
  CardView view;
  TestHost host(std::ref(view), {400, 400});
  host.Frame();
  // A double-click is also two clicks, so the card counts two clicks but only one double-click.
  host.DoubleClick({150, 80});
  EXPECT_EQ(view.cardDoubleClicks, 1);
  EXPECT_EQ(view.cardClicks, 2);
}

TEST(Input, WindowDragRegionAsksToMoveOrToggleMaximiseButNotFromItsButtons) {
  int tabClicks = 0;
  TestHost host(
      [&](Context& cx) {
        Row(cx, {.width = 300, .height = 30, .label = "bar", .windowDrag = true},
            [&] { tabClicks += Pressable(cx, {.width = 60, .height = 30, .label = "tab"}, [] {}).clicked; });
      },
      {400, 400});
  host.Frame();

  // Starting at x 200, past the 60-wide tab, the drag is on the bar itself, and the request
  // carries the press point rather than the end point.
  host.Drag({200, 15}, {260, 40});
  ASSERT_EQ(host.WindowRequests().size(), 1u);
  EXPECT_EQ(host.WindowRequests()[0].kind, WindowRequest::Kind::BeginMove);
  EXPECT_EQ(host.WindowRequests()[0].position, (Point{200, 15}));
  // WindowRequests hands back the list itself, so clearing it keeps the next checks independent.
  host.WindowRequests().clear();

  // A drag that starts on the tab belongs to the tab and asks nothing of the window; it ends at
  // 90,40, off the tab, so it adds no click.
  host.Drag({30, 15}, {90, 40});
  EXPECT_TRUE(host.WindowRequests().empty());

  host.DoubleClick({200, 15});
  ASSERT_EQ(host.WindowRequests().size(), 1u);
  EXPECT_EQ(host.WindowRequests()[0].kind, WindowRequest::Kind::ToggleMaximise);
  host.WindowRequests().clear();

  host.DoubleClick({30, 15});
  EXPECT_TRUE(host.WindowRequests().empty());
  // Both tab clicks come from the double-click on the tab.
  EXPECT_EQ(tabClicks, 2);
}

TEST(Input, DeferredHandlersRunAfterTheFrameAndAskForAnother) {
  bool handled = false, handledDuringBuild = false;
  TestHost host([&](Context& cx) {
    // Becomes true, and stays true, once handled has been seen true while a build was running.
    handledDuringBuild = handledDuringBuild || handled;
    if (Pressable(cx, {.width = 50, .height = 50, .label = "go"}, [] {}).clicked) {
      // The handler is only queued here; it runs after this build ends.
      cx.Defer([&] { handled = true; });
      handledDuringBuild = handled;
    }
  });
  host.Frame();
  host.MoveTo({10, 10});
  host.Press({10, 10});
  host.Release({10, 10});
  // A press and a release queued before a single frame still make a click in that frame.
  const FrameOutput& output = host.Frame();
  EXPECT_TRUE(handled);
  EXPECT_FALSE(handledDuringBuild);
  // Running a deferred handler asks for a follow-up frame, and the next frame, with nothing
  // deferred, does not ask for one.
  EXPECT_TRUE(output.needsAnotherFrame);
  EXPECT_FALSE(host.Frame().needsAnotherFrame);
}

TEST(Input, TooltipAndCursorFollowTheHoveredElement) {
  TestHost host(
      [](Context& cx) { Row(cx, {.width = 100, .height = 40, .tooltip = "提示", .cursor = Cursor::Pointer}); });
  host.Frame();
  host.MoveTo({10, 10});
  const FrameOutput& over = host.Frame();
  ASSERT_TRUE(over.tooltip);
  EXPECT_EQ(over.tooltip->text, "提示");
  EXPECT_EQ(over.cursor, Cursor::Pointer);
  // 200,10 is past the 100-wide row, so nothing is hovered.
  host.MoveTo({200, 10});
  const FrameOutput& away = host.Frame();
  EXPECT_FALSE(away.tooltip);
  EXPECT_EQ(away.cursor, Cursor::Default);
}

}  // namespace
}  // namespace ui
