// Hosted text inputs, token fields, selects, comboboxes, switches and alert dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/components.h"
#include "platform/ui/test_host.h"

namespace ui {
namespace {

TEST(TextInput, EditsReachTheBoundStringAndCodeChangesReachTheWidget) {
  std::string name = "abc";
  int changes = 0, submits = 0;
  TestHost host([&](Context& cx) {
    Response response = TextInput(cx, name, {.placeholder = "输入名称", .label = "名称", .minWidth = 380});
    changes += response.changed;
    submits += response.submitted;
  });
  host.Frame();
  ASSERT_EQ(host.Hosted().size(), 1u);
  EXPECT_TRUE(host.Hosted()[0].setText);  // a new widget starts with the bound text
  EXPECT_EQ(host.Hosted()[0].placeholder, "输入名称");
  EXPECT_GE(host.Hosted()[0].rect.width, 380);

  ASSERT_TRUE(host.Type("名称", "d"));
  EXPECT_EQ(name, "abcd");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(host.Hosted()[0].setText);  // the widget already shows what the user typed

  name = "代码里改的";
  host.Frame();
  EXPECT_TRUE(host.Hosted()[0].setText);
  EXPECT_EQ(host.InputText("名称"), "代码里改的");
  EXPECT_EQ(changes, 1);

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
  Id id = host.Hosted().at(0).id;
  shown = false;
  host.Frame();
  EXPECT_TRUE(host.Hosted().empty());
  ASSERT_EQ(host.Released().size(), 1u);
  EXPECT_EQ(host.Released()[0].id, id);
}

struct TokenCase {
  std::string name;
  std::vector<std::string> initial;
  std::function<void(TestHost&)> act;
  std::vector<std::string> tokens;
  std::string left;  // what stays in the input
};

TEST(TokenField, EnterCommaAndSuggestionsAddTrimmedNewTokens) {
  const std::vector<std::string> suggestions = {"ERP", "WMS", "TMS"};
  const std::vector<TokenCase> cases = {
      {"enter adds", {}, [](TestHost& h) { h.Type("搜索", "ERP"); h.Enter("搜索"); }, {"ERP"}, ""},
      {"trimmed", {}, [](TestHost& h) { h.Type("搜索", "  仓库 \u3000"); h.Enter("搜索"); }, {"仓库"}, ""},
      {"blank ignored", {"a"}, [](TestHost& h) { h.Type("搜索", "   "); h.Enter("搜索"); }, {"a"}, ""},
      {"duplicate ignored", {"ERP"}, [](TestHost& h) { h.Type("搜索", "ERP"); h.Enter("搜索"); }, {"ERP"}, ""},
      {"commas end tokens", {}, [](TestHost& h) { h.Type("搜索", "a, b,c"); }, {"a", "b"}, "c"},
      {"full-width comma", {}, [](TestHost& h) { h.Type("搜索", "甲，乙"); }, {"甲"}, "乙"},
      {"suggestion chosen", {}, [](TestHost& h) { h.Focus("搜索"); h.Click("TMS"); }, {"TMS"}, ""},
      {"suggestions filtered by the draft", {},
       [](TestHost& h) {
         h.Type("搜索", "m");
         EXPECT_FALSE(h.Find("ERP"));
         h.Click("WMS");
       },
       {"WMS"}, ""},
      {"remove a token", {"a", "b"}, [](TestHost& h) { h.Click("移除 a"); }, {"b"}, ""},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> tokens = c.initial;
    TestHost host([&](Context& cx) {
      TokenField(cx, tokens, suggestions, {.label = "搜索", .placeholder = "输入后回车…", .width = 620});
    });
    host.Settle();
    c.act(host);
    EXPECT_EQ(tokens, c.tokens);
    EXPECT_EQ(host.InputText("搜索"), c.left);
    EXPECT_TRUE(host.Errors().empty());
  }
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
  host.Click(Point{100, 350});
  EXPECT_FALSE(host.Find("ERP"));
}

struct SelectView {
  std::string value = "浅色";
  std::vector<std::string> options = {"跟随系统", "浅色", "深色"};
  int changes = 0;
  void operator()(Context& cx) {
    Column(cx, {.padding = 20}, [&] {
      changes += Select(cx, value, options, {.label = "主题"}).changed;
    });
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
  EXPECT_GT(option->rect.y, host.Find("主题")->rect.Bottom() - 1);

  ASSERT_TRUE(host.Click("深色"));
  EXPECT_EQ(view.value, "深色");
  EXPECT_EQ(view.changes, 1);
  EXPECT_FALSE(host.Find("跟随系统"));  // the popup closed

  // A click beside the popup closes it without a change.
  host.Click("主题");
  ASSERT_TRUE(host.Find("跟随系统"));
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
    changes += Combobox(cx, icon, choices, {.label = "图标", .width = 300}).changed;
  });
  host.Settle();
  host.SetText("图标", "自定义");
  EXPECT_EQ(icon, "自定义");
  ASSERT_TRUE(host.Click("展开选项"));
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
    if (!confirm) return;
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
  for (Case c : {Case{"chosen", 1}, Case{"first button", 0}, Case{"dismissed", kDialogDismissed}}) {
    SCOPED_TRACE(c.name);
    DialogView view;
    TestHost host(std::ref(view));
    host.Frame();
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].title, "删除项目");
    EXPECT_EQ(host.Dialogs()[0].buttons, (std::vector<std::string>{"取消", "删除"}));
    EXPECT_EQ(host.Dialogs()[0].defaultButton, 1);
    host.Frame();
    EXPECT_EQ(host.Dialogs().size(), 1u);  // still asked for while unanswered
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
  host.AnswerDialog(0);
  view.confirm = true;
  host.Frame();
  ASSERT_EQ(host.Dialogs().size(), 1u);
  EXPECT_NE(host.Dialogs()[0].serial, first.serial);
  host.Queue(DialogAnswered{first.id, first.serial, 1});
  host.Frame();
  EXPECT_EQ(view.answers, std::vector<int>{0});
  EXPECT_EQ(host.Dialogs().size(), 1u);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

class FakeWebView : public WebView {
 public:
  bool HasPage() const override { return true; }
  void ToggleInspector() override { inspector_ = !inspector_; }
  bool InspectorOpen() const override { return inspector_; }
  void Destroy() override {}

 private:
  bool inspector_ = false;
};

TEST(WebViewElement, IsHostedOverItsBoxAndFollowsItFrameByFrame) {
  auto webView = std::make_shared<FakeWebView>();
  bool narrowed = false;
  bool shown = true;
  TestHost host(
      [&](Context& cx) {
        Column(cx, {.width = Fill(), .height = Fill(), .explicitWidth = narrowed ? std::optional<float>(799) : std::nullopt},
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
  EXPECT_EQ(host.Hosted()[0].rect, (Rect{0, 30, 800, 570}));
  narrowed = true;
  host.Frame();
  EXPECT_EQ(host.Hosted()[0].rect.width, 799);
  shown = false;
  host.Frame();
  EXPECT_TRUE(host.Hosted().empty());
  ASSERT_EQ(host.Released().size(), 1u);
  EXPECT_EQ(host.Released()[0].kind, HostedKind::WebView);
}

}  // namespace
}  // namespace ui
