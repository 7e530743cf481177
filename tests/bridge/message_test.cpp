// Messages from the page's bridge script.
#include <gtest/gtest.h>

#include "bridge/message.h"

namespace bridge {
namespace {

// A message's first line is "hello", "call <generation> <id>" or "cancel <generation> <id>". For a
// call, the remaining lines form the body. ParseCallBody reads that body as a JSON string key
// followed by one JSON text per argument line.
TEST(PageMessage, ReadsTheThreeKinds) {
  auto hello = ParseMessageHeader("hello");
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->type, MessageType::Hello);

  auto call = ParseMessageHeader("call 3 17\n\"WebBridge.Ping\"\n{\"a\":1}\nnull");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->type, MessageType::Call);
  EXPECT_EQ(call->generation, 3u);
  EXPECT_EQ(call->id, 17u);
  auto body = ParseCallBody(call->body);
  ASSERT_TRUE(body) << body.error().message;
  EXPECT_EQ(body->key, "WebBridge.Ping");
  // Arguments are kept as their raw JSON text, not parsed here.
  EXPECT_EQ(body->arguments, (std::vector<std::string>{R"({"a":1})", "null"}));

  auto noArguments = ParseCallBody("\"Web\\nBridge\"");
  ASSERT_TRUE(noArguments);
  // The key's JSON escape is decoded into a real newline, and a body with only the key has no
  // arguments.
  EXPECT_EQ(noArguments->key, "Web\nBridge");
  EXPECT_TRUE(noArguments->arguments.empty());

  auto cancel = ParseMessageHeader("cancel 3 17");
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->type, MessageType::Cancel);
  EXPECT_EQ(cancel->id, 17u);
}

TEST(PageMessage, RefusesWhatItCannotUseFromTheHeaderAlone) {
  // A header that is not done within its first bytes is refused without looking further.
  std::string longId = "call 1 " + std::string(50'000'000, '7') + "\n\"k\"";
  // Refused are JSON-shaped text, hello or cancel followed by more, an unknown word, a call
  // without a body, and an id that is negative, fractional, missing or too large to hold. So is a
  // header line of fifty million digits.
  for (std::string_view input :
       {std::string_view("not a message"), std::string_view("{\"type\":\"hello\"}"), std::string_view("hello\nmore"),
        std::string_view("shout 1 2"), std::string_view("call 1 2"), std::string_view("call 1 -2\n\"k\""),
        std::string_view("call 1 2.5\n\"k\""), std::string_view("call 1\n\"k\""), std::string_view("cancel 2"),
        std::string_view("cancel 1 2\nx"), std::string_view("call 1 99999999999999999999999\n\"k\""),
        std::string_view(longId)}) {
    // The input is cut to 40 bytes in the failure message so the long case does not flood the
    // output.
    EXPECT_FALSE(ParseMessageHeader(input)) << input.substr(0, 40);
  }
  // A body must begin with a JSON string, so an empty body, a bare word, a number or an array is
  // refused.
  for (std::string_view body : {"", "k", "1", "[\"k\"]"}) EXPECT_FALSE(ParseCallBody(body)) << body;
  std::string many = "\"k\"";
  // Appends kMaxArguments + 1 null arguments, one more than allowed.
  for (std::size_t index = 0; index <= kMaxArguments; ++index) many += "\nnull";
  auto tooMany = ParseCallBody(many);
  ASSERT_FALSE(tooMany);
  EXPECT_EQ(tooMany.error().message, "a call passes at most 16 arguments");
}

TEST(PageMessage, EncodesReplies) {
  // Replies have a fixed member order, the call's result is inserted as given, and error text is
  // escaped as the JSON writer does.
  EXPECT_EQ(EncodeHelloReply(4), R"({"generation":4})");
  EXPECT_EQ(EncodeCallSuccess(9, R"("pong")"), R"({"id":9,"ok":true,"result":"pong"})");
  EXPECT_EQ(EncodeCallFailure(9, "method <x> is not bound"),
            R"({"id":9,"ok":false,"error":"method \u003cx\u003e is not bound"})");
}

}  // namespace
}  // namespace bridge
