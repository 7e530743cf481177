// Messages from the page runtime object.
#include <gtest/gtest.h>

#include "bridge/message.h"

namespace bridge {
namespace {

TEST(PageMessage, ParsesTheThreeKinds) {
  auto hello = ParsePageMessage(R"({"type":"hello"})");
  ASSERT_TRUE(hello);
  EXPECT_TRUE(std::holds_alternative<HelloMessage>(*hello));

  auto call = ParsePageMessage(R"({"type":"call","generation":3,"id":17,"key":"WebBridge.Ping","arguments":["{\"a\":1}","null"]})");
  ASSERT_TRUE(call);
  const auto& parsed = std::get<CallMessage>(*call);
  EXPECT_EQ(parsed.generation, 3u);
  EXPECT_EQ(parsed.id, 17u);
  EXPECT_EQ(parsed.key, "WebBridge.Ping");
  EXPECT_EQ(parsed.arguments, (std::vector<std::string>{R"({"a":1})", "null"}));

  auto cancel = ParsePageMessage(R"({"type":"cancel","generation":3,"id":17})");
  ASSERT_TRUE(cancel);
  EXPECT_EQ(std::get<CancelMessage>(*cancel).id, 17u);
}

TEST(PageMessage, RejectsWhatItCannotUse) {
  for (std::string_view input : {
           "not json", "[]", R"({"type":1})", R"({"type":"shout"})",
           R"({"type":"call","generation":1,"id":2,"key":"k"})",
           R"({"type":"call","generation":1,"id":2,"key":"k","arguments":[1]})",
           R"({"type":"call","generation":1,"id":-2,"key":"k","arguments":[]})",
           R"({"type":"call","generation":1,"id":2.5,"key":"k","arguments":[]})",
           R"({"type":"call","generation":1,"id":2,"id":3,"key":"k","arguments":[]})",
           R"({"type":"cancel","id":2})"}) {
    EXPECT_FALSE(ParsePageMessage(input)) << input;
  }
}

TEST(PageMessage, EncodesReplies) {
  EXPECT_EQ(EncodeHelloReply(4), R"({"generation":4})");
  EXPECT_EQ(EncodeCallSuccess(9, R"("pong")"), R"({"id":9,"ok":true,"result":"pong"})");
  EXPECT_EQ(EncodeCallFailure(9, "method <x> is not bound"),
            R"({"id":9,"ok":false,"error":"method \u003cx\u003e is not bound"})");
}

}  // namespace
}  // namespace bridge
