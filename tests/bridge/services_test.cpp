// The call table: keys, argument decoding and the failure texts pages receive.
#include <gtest/gtest.h>

#include "bridge/services.h"
#include "capture_stderr.h"
#include "fake_editor_host.h"

namespace bridge {
namespace {

// SetUp binds the bridge's methods into the call table, and ASSERT_TRUE stops the test if binding
// fails.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BindWebBridge(services, bridge)); }

  // The capture is never taken, so log lines written during the call stay out of the test output,
  // and stderr is restored when it goes out of scope.
  std::string call(std::string_view key, Arguments arguments) {
    testing::CaptureStderr quiet;
    auto result = services.Call({}, key, arguments);
    return result ? "ok " + *result : "error " + result.error().message;
  }

  // Members are built in declaration order, and the bridge is built from host, so host must come
  // first.
  testing::FakeEditorHost host;
  WebBridge bridge{host};
  Services services;
};

// Keys match exactly, and the error quotes the key as given, hence two spaces after "Ping".
// Process reads only its first argument, null gives an empty request, and "templateName" fills
// nothing. Its message shows ModelType, then TemplateName. The cut-off "{\"Column\":" is 10 bytes,
// so the text ends at byte 10.
TEST_F(ServicesTest, DispatchesByExactKey) {
  struct Case {
    std::string_view key;
    Arguments arguments;
    std::string expected;
  } cases[] = {
      {"WebBridge.Ping", {}, R"(ok "pong")"},
      {"WebBridge.Ping", {"[1,2]", "{bad json"}, R"(ok "pong")"},  // Ping reads no argument
      {"webbridge.ping", {}, "error method webbridge.ping is not bound"},
      {"WebBridge.Ping ", {}, "error method WebBridge.Ping  is not bound"},
      {"WebBridge.Process", {}, R"(ok {"ok":true,"message":"已处理:  / "})"},
      {"WebBridge.Process", {"null"}, R"(ok {"ok":true,"message":"已处理:  / "})"},
      {"WebBridge.Process", {R"({"templateName":"x","ModelType":"M"})"}, R"(ok {"ok":true,"message":"已处理: M / "})"},
      {"WebBridge.Process",
       {R"({"TemplateName":"T","ModelType":"M"})", "\"ignored\""},
       R"(ok {"ok":true,"message":"已处理: M / T"})"},
      {"WebBridge.Process", {"\"text\""}, "error invalid argument 1: expected an object, found a string"},
      {"WebBridge.Process",
       {"{\"Column\":"},
       "error invalid argument 1: invalid JSON at byte 10: unexpected end of text"},
      {"WebBridge.OpenEditor",
       {R"({"action":7})"},
       R"(error invalid argument 1: member "action": expected a string, found a number)"},
      {"WebBridge.OpenEditor",
       {R"({"action":"a","action":"b"})"},
       R"(error invalid argument 1: member "action" is given twice)"},
  };
  for (const Case& test : cases) EXPECT_EQ(call(test.key, test.arguments), test.expected) << test.key;
  // Every OpenEditor case failed in decoding, before the host was asked for a window.
  EXPECT_EQ(host.Opened(), 0u);  // no bad call opened a window
  // Binding also registers the "ERPReady" event.
  EXPECT_TRUE(services.HasEvent("ERPReady"));
}

TEST_F(ServicesTest, OversizedArgumentsFailWithAClearText) {
  // Two hundred brackets fail at byte 64, the offset of the 65th one.
  std::string deep = std::string(200, '[') + std::string(200, ']');
  EXPECT_EQ(call("WebBridge.Process", {deep}),
            "error invalid argument 1: invalid JSON at byte 64: nesting is deeper than 64 levels");
  // The string holds 17 << 20 = 17825792 letters plus 2 quotes, 17825794 bytes against a limit of
  // 1 << 20.
  std::string huge = "\"" + std::string(17u << 20, 'x') + "\"";
  EXPECT_EQ(call("WebBridge.Process", {huge}),
            "error invalid argument 1: JSON text of 17825794 bytes is larger than the 1048576 bytes allowed");
  // Values, not bytes, are what reading costs: 100 000 tiny numbers stay far below the size limit.
  std::string many = "{\"Column\":[0";
  for (int index = 1; index < 100'000; ++index) many += ",0";
  many += "]}";
  // The object and the array are values 1 and 2, so value 50001 is the number with index 49998. It
  // sits at byte 11 + 2 × 49998 = 100007, while the whole text is about 200 KB.
  EXPECT_EQ(call("WebBridge.Process", {many}),
            "error invalid argument 1: invalid JSON at byte 100007: more than 50000 values");
}

// A result is parsed as JSON before it is returned; "NaN" starts at byte 5, right after {"n":.
TEST_F(ServicesTest, ResultsMustBeJson) {
  ASSERT_TRUE(services.Bind(
      "Test.Broken", [](const CallContext&, const Arguments&) { return lumeno::Result<std::string>("{\"n\":NaN}"); }));
  EXPECT_EQ(call("Test.Broken", {}), "error cannot encode result: invalid JSON at byte 5: expected a value");
  // A key that is already bound cannot be bound again.
  EXPECT_FALSE(services.Bind("WebBridge.Ping", {}));
}

}  // namespace
}  // namespace bridge
