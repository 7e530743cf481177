// The three services, with a fake input window host.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "bridge/web_bridge.h"
#include "capture_stderr.h"
#include "fake_editor_host.h"
#include "support/fake_window.h"

namespace bridge {
namespace {

using testing::CaptureStderr;
using testing::FakeEditorHost;
using testing::Unstamped;

// Process logs two lines: the template name, then the whole request as EncodePrintRequest writes
// it, with map keys sorted. Its message shows ModelType, then TemplateName.
TEST(WebBridge, PingAndProcess) {
  FakeEditorHost host;
  WebBridge bridge(host);
  EXPECT_EQ(bridge.Ping({}), "pong");

  CaptureStderr capture;
  PrintRequest request{.TemplateName = "出库单", .Column = StringMap{{"b", "2"}, {"a", "1"}}, .ModelType = "A5"};
  auto result = bridge.Process({}, request);
  // Unstamped drops the 20-byte time stamp from each captured line.
  auto lines = Unstamped(capture.Take());
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, (ProcessResult{.OK = true, .Message = "已处理: A5 / 出库单"}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "收到的请求：出库单");
  EXPECT_EQ(lines[1],
            R"(收到的请求：{"DataSetName":null,"TemplateName":"出库单","TemplateUrl":"","ParaHead":"","ParaValue":"",)"
            R"("Column":{"a":"1","b":"2"},"Data":null,"ModelType":"A5","SetPrinter":""})");

  // An empty request still succeeds, with both fields of the message empty.
  auto empty = bridge.Process({}, {});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Message, "已处理:  / ");
}

// A newline in page text is logged as a backslash and n, so a stamp-shaped text after it stays on
// the request's line. The oversized request line is cut below 400 bytes. It ends with the full
// encoded length, which for fifty million sevens plus the other members starts with 500001.
TEST(WebBridge, ProcessLogsPageTextCutAndOnOneLine) {
  FakeEditorHost host;
  WebBridge bridge(host);
  CaptureStderr capture;
  PrintRequest request{.TemplateName = "出库单\n2026/01/01 00:00:00 forged", .ParaValue = std::string(50'000'000, '7')};
  ASSERT_TRUE(bridge.Process({}, request));
  auto lines = Unstamped(capture.Take());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "收到的请求：出库单\\n2026/01/01 00:00:00 forged");
  EXPECT_LT(lines[1].size(), 400u);
  EXPECT_NE(lines[1].find("…(共 500001"), std::string::npos) << lines[1];
  EXPECT_TRUE(lines[1].ends_with(" 字节)")) << lines[1];
}

// Runs OpenEditor on a worker thread, as the platform does.
std::future<lumeno::Result<ProcessResult>> openEditor(WebBridge& bridge, CallContext context, ProcessRequest request) {
  // OpenEditor blocks until its window settles, so it runs on its own thread. Context and request
  // are copied into the task, but bridge is captured by reference and must outlive the future.
  return std::async(std::launch::async, [&bridge, context, request] { return bridge.OpenEditor(context, request); });
}

// The first of answer or onClosed settles the call, and later ones are ignored. Closing without an
// answer yields false with the cancel text. Each case ends with the bridge having asked the host
// to close the window.
TEST(WebBridge, OpenEditorTakesOnlyTheFirstAnswer) {
  FakeEditorHost host;
  WebBridge bridge(host);
  struct Case {
    std::string name;
    std::function<void(FakeEditorHost::Window&)> act;
    ProcessResult expected;
  } cases[] = {
      {"confirm",
       [](auto& window) {
         // The window is a copy, but its handler still reaches the waiting call, as a click on the
         // UI thread would.
         window.answer({true, "改过的"});
       },
       {true, "改过的"}},
      {"confirm empty",
       [](auto& window) {
         window.answer({true, ""});
       },
       {true, ""}},
      {"closed", [](auto& window) { window.onClosed(); }, {false, "已取消"}},
      {"confirm then closed",
       [](auto& window) {
         window.answer({true, "first"});
         window.onClosed();
         window.answer({false, "已取消"});
       },
       {true, "first"}},
  };
  // The fake host numbers windows 1, 2, 3 in order of opening, and the cases run one after
  // another, so the next handle is known.
  EditorHandle handle = 0;
  for (Case& test : cases) {
    auto call = openEditor(bridge, {}, {.Action = "审核", .Payload = "初稿"});
    // Waiting for the window first ensures the call is blocked on it before the case acts.
    auto window = host.WaitForWindow(++handle);
    // The host receives the request under lower-case field names.
    EXPECT_EQ(window.request.action, "审核");
    EXPECT_EQ(window.request.payload, "初稿");
    test.act(window);
    auto result = call.get();
    ASSERT_TRUE(result) << test.name;
    EXPECT_EQ(*result, test.expected) << test.name;
    EXPECT_TRUE(host.CloseRequested(handle)) << test.name;
  }
}

// Stopping the token ends the blocked call with "context canceled" and makes the bridge ask the
// host to close the window.
TEST(WebBridge, OpenEditorReturnsTheCancellation) {
  FakeEditorHost host;
  WebBridge bridge(host);
  std::stop_source stop;
  auto call = openEditor(bridge, {.stop = stop.get_token()}, {.Action = "a"});
  // Waiting first makes the stop arrive while the call is blocked, not before it opened a window.
  auto window = host.WaitForWindow(1);
  stop.request_stop();
  auto result = call.get();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "context canceled");
  EXPECT_TRUE(host.CloseRequested(1));
  // The window's late closed handler and buttons find nobody waiting, and nothing breaks.
  window.onClosed();
  window.answer({true, "late"});
}

// The calling window reaches the host as a plain pointer, and a host failure text reaches the
// caller unchanged.
TEST(WebBridge, OpenEditorPassesTheCallingWindowAndHostFailures) {
  FakeEditorHost host;
  WebBridge bridge(host);
  auto parent = std::make_shared<testsupport::FakeWindow>();
  auto call = openEditor(bridge, {.callingWindow = parent}, {});
  auto window = host.WaitForWindow(1);
  EXPECT_EQ(window.parent, parent.get());
  window.answer({false, "已取消"});
  EXPECT_EQ(*call.get(), (ProcessResult{false, "已取消"}));

  host.failure = "the main window is gone";
  // Called on the test thread because the host fails at once and nothing blocks.
  auto failed = bridge.OpenEditor({}, {});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "the main window is gone");
}

// Action may have 200 characters and payload 100000, and both are checked before any window opens.
TEST(WebBridge, OpenEditorRefusesTextsNobodyCanReadAndASecondWindowOfOneDocument) {
  FakeEditorHost host;
  WebBridge bridge(host);
  struct Case {
    ProcessRequest request;
    const char* error;  // empty when the window opens
  } cases[] = {
      {{.Action = std::string(200, 'a'), .Payload = std::string(100'000, 'p')}, ""},
      {{.Action = std::string(201, 'a')}, "invalid argument 1: action has 201 characters, at most 200 are allowed"},
      // Characters, not bytes: 200 Chinese characters are 600 bytes.
      {{.Action =
            [] {
              std::string text;
              for (int k = 0; k < 200; ++k) text += "审";
              return text;
            }()},
       ""},
      {{.Payload = std::string(4'000'000, 'p')},
       "invalid argument 1: payload has 4000000 characters, at most 100000 are allowed"},
  };
  // handle advances only for cases that open a window, so the final count proves the refused cases
  // opened none.
  EditorHandle handle = 0;
  for (const Case& test : cases) {
    auto call = openEditor(bridge, {}, test.request);
    // An empty error text marks a case expected to open a window.
    if (*test.error == '\0') {
      host.WaitForWindow(++handle).answer({false, "已取消"});
      EXPECT_TRUE(call.get()) << test.request.Action.size();
    } else {
      auto result = call.get();
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error().message, test.error);
    }
  }
  ASSERT_EQ(host.Opened(), handle);

  // One document: a second window is refused while the first is open, allowed once it answered.
  // Another document is not held back.
  auto document = std::make_shared<DocumentCalls>();
  auto first = openEditor(bridge, {.document = document}, {.Action = "one"});
  auto window = host.WaitForWindow(++handle);
  // Called directly because a refusal returns at once; an accepted call would block this thread
  // with nobody to answer.
  auto second = bridge.OpenEditor({.document = document}, {.Action = "two"});
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().message, "an input window is already open for this page");
  auto other = openEditor(bridge, {.document = std::make_shared<DocumentCalls>()}, {.Action = "other"});
  // This other document's window opens and is answered while the first is still open.
  host.WaitForWindow(++handle).answer({true, "x"});
  EXPECT_TRUE(other.get());
  window.answer({true, "done"});
  EXPECT_TRUE(first.get());
  // Once its first window has answered, the document may open another.
  auto third = openEditor(bridge, {.document = document}, {.Action = "three"});
  host.WaitForWindow(++handle).answer({true, "again"});
  EXPECT_EQ(third.get()->Message, "again");
}

// Two calls block at the same time, and each answer goes only to the call that opened that window.
TEST(WebBridge, TwoEditorsAnswerIndependently) {
  FakeEditorHost host;
  WebBridge bridge(host);
  auto first = openEditor(bridge, {}, {.Action = "one"});
  auto second = openEditor(bridge, {}, {.Action = "two"});
  auto windowA = host.WaitForWindow(1);
  auto windowB = host.WaitForWindow(2);
  // Answer in reverse order of opening: each call gets its own window's answer.
  windowB.answer({true, windowB.request.action});
  windowA.answer({true, windowA.request.action});
  auto resultA = first.get();
  auto resultB = second.get();
  EXPECT_EQ(resultA->Message, "one");
  EXPECT_EQ(resultB->Message, "two");
}

}  // namespace
}  // namespace bridge
