// The project exchange document: round trip, refusals with their reasons, skipped addresses.
#include <gtest/gtest.h>

#include "appstate/project_transfer.h"

namespace {

using appstate::DecodeProjects;
using appstate::EncodeProjects;
using appstate::ProjectEditState;

TEST(ProjectTransfer, ARoundTripKeepsEveryTextButNotTheIds) {
  std::vector<ProjectEditState> projects = {
      {42, "总部 ERP", "ERP", "财务\n与\"采购\"", "华东\\一组", "https://erp.example.com/a?b=1"},
      {7, "Fleet", "", "", "", "http://127.0.0.1:8080/"}};
  auto text = EncodeProjects(projects);
  ASSERT_TRUE(text) << text.error().message;
  EXPECT_TRUE(text->starts_with(R"({"version":1,"projects":[)"));
  EXPECT_EQ(text->find("\"id\""), std::string::npos);

  auto document = DecodeProjects(*text);
  ASSERT_TRUE(document) << document.error().message;
  for (auto& project : projects) project.ID = 0;
  EXPECT_EQ(document->Projects, projects);
  EXPECT_TRUE(document->Skipped.empty());

  auto empty = DecodeProjects(*EncodeProjects({}));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->Projects.empty());
}

TEST(ProjectTransfer, TextThatIsNotValidUtf8IsNotExported) {
  EXPECT_FALSE(EncodeProjects({{0, "bad \xff name", "", "", "", "https://a.example"}}));
}

TEST(ProjectTransfer, DocumentsOfAnotherShapeAreRefusedWithTheReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"", "不是 JSON"},
      {"{\"version\":1,\"projects\":[]} trailing", "不是 JSON"},
      {"{\"version\":1,\"version\":1,\"projects\":[]}", "不是 JSON"},
      {"{\"version\":1,\"projects\":[{\"name\":\"\xff\"}]}", "不是 JSON"},
      {"[]", "最外层"},
      {"{\"projects\":[]}", "缺少 \"version\""},
      {"{\"version\":2,\"projects\":[]}", "版本 2"},
      {"{\"version\":\"1\",\"projects\":[]}", "版本 \"1\""},
      {"{\"version\":1.0,\"projects\":[]}", "版本 1.0"},
      {"{\"version\":1}", "\"projects\""},
      {"{\"version\":1,\"projects\":{}}", "\"projects\""},
      {"{\"version\":1,\"projects\":[{\"name\":\"a\",\"url\":\"https://a.example\"},3]}", "第 2 个项目不是"},
      {"{\"version\":1,\"projects\":[{\"name\":5,\"url\":\"https://a.example\"}]}", "\"name\" 应是文本"},
      {"{\"version\":1,\"projects\":[{\"name\":\"a\",\"url\":[]}]}", "\"url\" 应是文本"},
      {"{\"version\":1,\"projects\":[{\"url\":\"https://a.example\"}]}", "没有名称"},
  };
  for (const Case& test : cases) {
    auto document = DecodeProjects(test.text);
    ASSERT_FALSE(document) << test.text;
    EXPECT_NE(document.error().message.find(test.reason), std::string::npos)
        << test.text << " → " << document.error().message;
  }
}

TEST(ProjectTransfer, UnknownMembersAreIgnoredAndNonWebAddressesListed) {
  auto document = DecodeProjects(R"json({"version":1,"exportedBy":"x","projects":[
    {"id":9,"name":"A","url":"HTTPS://A.example/","colour":"red","group":null},
    {"name":"脚本","url":"javascript:alert(1)"},
    {"name":"本地","url":"file:///etc/passwd"},
    {"name":"空"},
    {"name":"FTP","url":"ftp://files.example/"},
    {"name":"无主机","url":"https://"},
    {"name":"B","url":"http://b.example:8080/x","icon":"WMS"}]})json");
  ASSERT_TRUE(document) << document.error().message;
  ASSERT_EQ(document->Projects.size(), 2u);
  EXPECT_EQ(document->Projects[0], (ProjectEditState{0, "A", "", "", "", "HTTPS://A.example/"}));
  EXPECT_EQ(document->Projects[1].Icon, "WMS");
  std::vector<std::string> skipped;
  for (const auto& project : document->Skipped) skipped.push_back(project.Name);
  EXPECT_EQ(skipped, (std::vector<std::string>{"脚本", "本地", "空", "FTP", "无主机"}));
}

}  // namespace
