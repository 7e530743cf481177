// Hosted text inputs, token fields, selects, comboboxes, switches and alert dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/components.h"
#include "platform/ui/test_host.h"
#include "support/fake_web_view.h"

namespace ui {
namespace {

TEST(TextInput, EditsReachTheBoundStringAndCodeChangesReachTheWidget) {
  std::string name = "abc";
  int changes = 0, submits = 0;
  TestHost host([&](Context& cx) {
    // minWidth reaches the hosted widget's rectangle, which is checked below.
    Response response = TextInput(cx, name, {.placeholder = "输入名称", .label = "名称", .minWidth = 380});
    changes += response.changed;
    submits += response.submitted;
  });
  // The first frame creates the hosted text widget.
  host.Frame();
  ASSERT_EQ(host.Hosted().size(), 1u);
  EXPECT_TRUE(host.Hosted()[0].setText);  // a new widget starts with the bound text
  EXPECT_EQ(host.Hosted()[0].placeholder, "输入名称");
  EXPECT_GE(host.Hosted()[0].rect.width, 380);

  // Type finds the input by its label and reports whether it did; the typed d ends up after abc in
  // the bound string.
  ASSERT_TRUE(host.Type("名称", "d"));
  EXPECT_EQ(name, "abcd");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(host.Hosted()[0].setText);  // the widget already shows what the user typed

  // A change made in code, not by typing, is pushed to the widget on the next frame and does not
  // count as a change.
  name = "代码里改的";
  host.Frame();
  EXPECT_TRUE(host.Hosted()[0].setText);
  EXPECT_EQ(host.InputText("名称"), "代码里改的");
  EXPECT_EQ(changes, 1);

  // Enter on the input counts as one submit.
  ASSERT_TRUE(host.Enter("名称"));
  EXPECT_EQ(submits, 1);
}

TEST(TextInput, AWidgetNotBuiltAnyMoreIsReleased) {
  bool shown = true;
  std::string text;
  TestHost host([&](Context& cx) {
    if (shown) TextInput(cx, text, {.label = "临时"});
  });
  host.Frame();
  // at() keeps the read of the id checked against an empty list.
  Id id = host.Hosted().at(0).id;
  // Once it is no longer built, the widget leaves the hosted list and is reported as released with
  // the same id.
  shown = false;
  host.Frame();
  EXPECT_TRUE(host.Hosted().empty());
  ASSERT_EQ(host.Released().size(), 1u);
  EXPECT_EQ(host.Released()[0].id, id);
}

// One token-field scenario: the starting tokens, the actions taken, and the tokens and input text
// expected afterwards.
struct TokenCase {
  std::string name;
  std::vector<std::string> initial;
  std::function<void(TestHost&)> act;
  std::vector<std::string> tokens;
  std::string left;  // what stays in the input
};

// A cut for the tests: a semicolon ends a token; tokens are trimmed of spaces and tabs.
TokenSplit splitAtSemicolons(std::string_view text, bool ended) {
  TokenSplit cut;
  // Trims spaces and tabs from both ends and adds what is left as a token; a piece made only of
  // blanks adds nothing.
  auto finish = [&](std::string_view piece) {
    std::size_t first = piece.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
      // The length runs from the first kept character to the last, so for "  x \t" both are at
      // offset 2 and the token is one character long.
      cut.tokens.emplace_back(piece.substr(first, piece.find_last_not_of(" \t") - first + 1));
    }
  };
  std::size_t start = 0;
  // Each piece that a semicolon closes becomes a token, so "a;b;c" gives a and b and leaves start
  // at the c.
  for (std::size_t end; (end = text.find(';', start)) != std::string_view::npos; start = end + 1) {
    finish(text.substr(start, end - start));
  }
  // When ended is set, the unclosed tail becomes a token too; otherwise it stays as the draft, so
  // "a;b;c" leaves c.
  if (ended) {
    finish(text.substr(start));
  } else {
    cut.rest = text.substr(start);
  }
  return cut;
}

TEST(TokenField, TokensComeFromTheCutSuggestionsAndTheKeyboard) {
  const std::vector<std::string> suggestions = {"ERP", "WMS", "TMS"};
  const std::vector<TokenCase> cases = {
      {"enter adds",
       {},
       [](TestHost& h) {
         h.Type("搜索", "ERP");
         h.Enter("搜索");
       },
       {"ERP"},
       ""},
      {"trimmed",
       {},
       [](TestHost& h) {
         h.Type("搜索", "  仓库 \t");
         h.Enter("搜索");
       },
       {"仓库"},
       ""},
      {"blank ignored",
       {"a"},
       [](TestHost& h) {
         h.Type("搜索", "   ");
         h.Enter("搜索");
       },
       {"a"},
       ""},
      {"equal apart from case ignored",
       {"ERP"},
       [](TestHost& h) {
         // This equals ERP apart from case, so no token is added, yet the draft is still cleared.
         h.Type("搜索", "erp");
         h.Enter("搜索");
       },
       {"ERP"},
       ""},
      {"the cut runs at every edit", {}, [](TestHost& h) { h.Type("搜索", "a;b;c"); }, {"a", "b"}, "c"},
      {"suggestion chosen",
       {},
       [](TestHost& h) {
         h.Focus("搜索");
         h.Click("TMS");
       },
       {"TMS"},
       ""},
      {"suggestion held apart from case not offered",
       {"tms"},
       [](TestHost& h) {
         h.Focus("搜索");
         // A token tms that is already held hides the TMS suggestion.
         EXPECT_FALSE(h.Find("TMS"));
       },
       {"tms"},
       ""},
      {"suggestions filtered by the draft",
       {},
       [](TestHost& h) {
         h.Type("搜索", "m");
         // The draft m filters out ERP, which has no m, while WMS and TMS stay, so the filter
         // ignores case.
         EXPECT_FALSE(h.Find("ERP"));
         h.Click("WMS");
       },
       {"WMS"},
       ""},
      {"suggestion chosen by keyboard",
       {},
       [](TestHost& h) {
         h.Focus("搜索");
         h.PressKey(KeyCode::Down);
         // The first Down highlights ERP and the second highlights WMS, which Enter then takes.
         h.PressKey(KeyCode::Down);
         h.PressKey(KeyCode::Enter);
       },
       {"WMS"},
       ""},
      {"remove a token", {"a", "b"}, [](TestHost& h) { h.Click("移除 a"); }, {"b"}, ""},
      {"backspace in the empty input removes the last token",
       {"a", "b"},
       [](TestHost& h) {
         h.Focus("搜索");
         // With nothing typed, Backspace takes the last token, b.
         h.PressKey(KeyCode::Backspace);
       },
       {"a"},
       ""},
      {"backspace in a typed text edits it",
       {"a"},
       [](TestHost& h) {
         h.Focus("搜索");
         h.TypeIntoFocus("仓库");
         // Backspace removes one character of the draft, leaving the first of the two typed
         // characters, and keeps the token.
         h.PressKey(KeyCode::Backspace);
       },
       {"a"},
       "仓"},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case copies its starting tokens so the field's edits stay within that case.
    std::vector<std::string> tokens = c.initial;
    TestHost host([&](Context& cx) {
      // Each remove button is labelled with removeLabel, a space and the token, which is the label
      // the remove case clicks.
      TokenField(cx, tokens, suggestions,
                 {.label = "搜索",
                  .placeholder = "输入后回车…",
                  .removeLabel = "移除",
                  .split = splitAtSemicolons,
                  .width = 620});
    });
    // Settling before acting gives the field a layout for the actions to hit.
    host.Settle();
    c.act(host);
    EXPECT_EQ(tokens, c.tokens);
    EXPECT_EQ(host.InputText("搜索"), c.left);
    EXPECT_TRUE(host.Errors().empty());
  }
}

TEST(TokenField, TokensThatDoNotFitGiveWayToACountAndTheInputKeepsItsRoom) {
  std::vector<std::string> tokens;
  // Twelve tokens are more than a 300-wide field can fit, so some are hidden behind a count.
  for (int i = 0; i < 12; ++i) tokens.push_back("标签" + std::to_string(i));
  TestHost host(
      [&](Context& cx) { TokenField(cx, tokens, {}, {.label = "搜索", .removeLabel = "移除", .width = 300}); });
  host.Settle();
  std::optional<TestHost::Element> more;
  int hidden = 1;
  // Looks for a count chip from +1 to +12. The loop steps hidden once more after finding it, so
  // finding +5 leaves 6, and the decrement below brings it back to 5.
  for (; hidden <= 12 && !more; ++hidden) more = host.Find("+" + std::to_string(hidden));
  ASSERT_TRUE(more);
  --hidden;
  // With n hidden, tokens 0 to n − 1 are gone and token n is the oldest one shown.
  EXPECT_TRUE(host.Find("移除 标签" + std::to_string(hidden)));  // the oldest shown follows the count
  EXPECT_FALSE(host.Find("移除 标签" + std::to_string(hidden - 1)));
  EXPECT_LT(more->rect.Right(), 300);
  EXPECT_TRUE(host.Find("移除 标签11"));  // the newest tokens stay in view
  EXPECT_FALSE(host.Find("移除 标签0"));
  auto input = host.Find("搜索");
  ASSERT_TRUE(input);
  // The input keeps at least 80 px and stays inside the field.
  EXPECT_GE(input->rect.width, 80);
  EXPECT_LE(input->rect.Right(), 300);

  // Taking tokens back with Backspace brings the hidden ones into view again.
  host.Focus("搜索");
  // Ten Backspaces leave tokens 0 and 1, which fit, so no count remains.
  for (int i = 0; i < 10; ++i) host.PressKey(KeyCode::Backspace);
  EXPECT_TRUE(host.Find("移除 标签0"));
  EXPECT_FALSE(host.Find("+1"));
}

TEST(TokenField, APressOutsidePutsSuggestionsAway) {
  std::vector<std::string> tokens;
  const std::vector<std::string> suggestions = {"ERP"};
  TestHost host([&](Context& cx) {
    Column(cx, {.gap = 100}, [&] {
      TokenField(cx, tokens, suggestions, {.label = "搜索", .width = 300});
      Row(cx, {.width = 300, .height = 300, .label = "below"});
    });
  });
  host.Settle();
  host.Focus("搜索");
  ASSERT_TRUE(host.Find("ERP"));
  // A press at 100,350, off the field, closes the suggestions.
  host.Click(Point{100, 350});
  EXPECT_FALSE(host.Find("ERP"));
}

struct SelectView {
  std::string value = "浅色";
  std::vector<std::string> options = {"跟随系统", "浅色", "深色"};
  int changes = 0;
  void operator()(Context& cx) {
    Column(cx, {.padding = 20}, [&] { changes += Select(cx, value, options, {.label = "主题"}).changed; });
  }
};

TEST(Select, ChoosingFromThePopupChangesTheValueOnce) {
  SelectView view;
  TestHost host(std::ref(view));
  host.Settle();
  EXPECT_FALSE(host.Find("深色"));
  ASSERT_TRUE(host.Click("主题"));
  auto option = host.Find("深色");
  ASSERT_TRUE(option);
  // The popup opens below the select, so the option may start at most one pixel above the select's
  // bottom edge.
  EXPECT_GT(option->rect.y, host.Find("主题")->rect.Bottom() - 1);

  // Choosing an option sets the value, counts one change and closes the popup.
  ASSERT_TRUE(host.Click("深色"));
  EXPECT_EQ(view.value, "深色");
  EXPECT_EQ(view.changes, 1);
  EXPECT_FALSE(host.Find("跟随系统"));  // the popup closed

  // A click beside the popup closes it without a change.
  host.Click("主题");
  ASSERT_TRUE(host.Find("跟随系统"));
  // This point is far from the select and its popup.
  host.Click(Point{1000, 700});
  EXPECT_FALSE(host.Find("跟随系统"));
  EXPECT_EQ(view.value, "深色");
  EXPECT_EQ(view.changes, 1);

  // So does Escape.
  host.Click("主题");
  ASSERT_TRUE(host.Find("跟随系统"));
  host.Key(KeyCode::Escape);
  host.Settle();
  EXPECT_FALSE(host.Find("跟随系统"));
}

TEST(Combobox, TypingAndChoosingBothChangeTheText) {
  std::string icon = "ERP";
  const std::vector<std::string> choices = {"ERP", "WMS", "Other"};
  int changes = 0;
  TestHost host([&](Context& cx) {
    changes += Combobox(cx, icon, choices, {.label = "图标", .toggleLabel = "展开选项", .width = 300}).changed;
  });
  host.Settle();
  // Setting the input's text counts as typing and writes to the bound string.
  host.SetText("图标", "自定义");
  EXPECT_EQ(icon, "自定义");
  ASSERT_TRUE(host.Click("展开选项"));
  // Choosing WMS from the list writes both the bound string and the input text; the typing and the
  // choice make up the two changes.
  ASSERT_TRUE(host.Click("WMS"));
  EXPECT_EQ(icon, "WMS");
  EXPECT_EQ(host.InputText("图标"), "WMS");
  EXPECT_EQ(changes, 2);
}

TEST(Switch, ClickFlipsTheBoundValue) {
  bool compositing = false;
  int changes = 0;
  TestHost host([&](Context& cx) { changes += Switch(cx, compositing, "开启").changed; });
  host.Settle();
  // Each click flips the bound value and counts a change.
  host.Click("开启");
  EXPECT_TRUE(compositing);
  host.Click("开启");
  EXPECT_FALSE(compositing);
  EXPECT_EQ(changes, 2);
}

struct DialogView {
  bool confirm = true;
  std::vector<int> answers;
  void operator()(Context& cx) {
    // Once answered, the view stops asking, and that takes the dialog away.
    if (!confirm) return;
    // The answer comes back in a later frame; until then AlertDialog returns empty and the request
    // stays.
    std::optional<int> answer = AlertDialog(
        cx, {.title = "删除项目", .message = "确定要删除项目 A 吗？", .buttons = {"取消", "删除"}, .defaultButton = 1});
    if (answer) {
      answers.push_back(*answer);
      confirm = false;
    }
  }
};

TEST(AlertDialog, TheAnswerReachesTheCallerInALaterFrame) {
  struct Case {
    std::string name;
    int button;
  };
  // kDialogDismissed is recorded like any button index.
  for (Case c : {Case{"chosen", 1}, Case{"first button", 0}, Case{"dismissed", kDialogDismissed}}) {
    SCOPED_TRACE(c.name);
    DialogView view;
    TestHost host(std::ref(view));
    host.Frame();
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].title, "删除项目");
    EXPECT_EQ(host.Dialogs()[0].buttons, (std::vector<std::string>{"取消", "删除"}));
    EXPECT_EQ(host.Dialogs()[0].defaultButton, 1);
    // A second frame without an answer still requests the same dialog.
    host.Frame();
    EXPECT_EQ(host.Dialogs().size(), 1u);  // still asked for while unanswered
    // AnswerDialog reports whether a dialog was there to answer. The answer reaches the view, and
    // with confirm now false the request goes away.
    ASSERT_TRUE(host.AnswerDialog(c.button));
    EXPECT_EQ(view.answers, std::vector<int>{c.button});
    EXPECT_TRUE(host.Dialogs().empty());
  }
}

TEST(AlertDialog, AnAnswerToAnEarlierShowingIsIgnored) {
  DialogView view;
  TestHost host(std::ref(view));
  host.Frame();
  DialogRequest first = host.Dialogs().at(0);
  // Answering 0 closes this showing; reopening then gives a new request with a different serial.
  host.AnswerDialog(0);
  view.confirm = true;
  host.Frame();
  ASSERT_EQ(host.Dialogs().size(), 1u);
  EXPECT_NE(host.Dialogs()[0].serial, first.serial);
  // An answer tagged with the first showing's id and serial is dropped, so answers stays at {0}
  // and the new dialog is still asked for.
  host.Queue(DialogAnswered{first.id, first.serial, 1});
  host.Frame();
  EXPECT_EQ(view.answers, std::vector<int>{0});
  EXPECT_EQ(host.Dialogs().size(), 1u);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

using testsupport::FakeWebView;

TEST(WebViewElement, IsHostedOverItsBoxAndFollowsItFrameByFrame) {
  // Held in a shared_ptr so the hosted entry can be checked to point at the same web view.
  auto webView = std::make_shared<FakeWebView>();
  bool narrowed = false;
  bool shown = true;
  TestHost host(
      [&](Context& cx) {
        Column(
            cx,
            {.width = Fill(), .height = Fill(), .explicitWidth = narrowed ? std::optional<float>(799) : std::nullopt},
            [&] {
              Row(cx, {.height = 30});
              if (shown) WebViewElement(cx, webView, {.width = Fill(), .height = Grow()});
            });
      },
      {800, 600});
  host.Frame();
  ASSERT_EQ(host.Hosted().size(), 1u);
  EXPECT_EQ(host.Hosted()[0].kind, HostedKind::WebView);
  EXPECT_EQ(host.Hosted()[0].webView, webView);
  // The 30-high row sits above it, and Grow takes the rest: 600 − 30 = 570, starting at y 30.
  EXPECT_EQ(host.Hosted()[0].rect, (Rect{0, 30, 800, 570}));
  narrowed = true;
  // The hosted rectangle follows the new layout on the next frame.
  host.Frame();
  EXPECT_EQ(host.Hosted()[0].rect.width, 799);
  // Once it is no longer built, the web view leaves the hosted list and is reported as released.
  shown = false;
  host.Frame();
  EXPECT_TRUE(host.Hosted().empty());
  ASSERT_EQ(host.Released().size(), 1u);
  EXPECT_EQ(host.Released()[0].kind, HostedKind::WebView);
}

}  // namespace
}  // namespace ui
