// Strict decoding of page arguments into the request records, and the request's JSON form.
#include <gtest/gtest.h>

#include "bridge/requests.h"

namespace bridge {
namespace {

// ASSERT_TRUE works only in functions returning void, so a parse failure is just recorded; every
// caller passes valid JSON.
lumeno::Result<PrintRequest> decodePrint(std::string_view text) {
  auto value = json::Parse(text);
  EXPECT_TRUE(value) << text;
  return DecodePrintRequest(*value);
}

lumeno::Result<ProcessRequest> decodeEditor(std::string_view text) {
  auto value = json::Parse(text);
  EXPECT_TRUE(value) << text;
  return DecodeProcessRequest(*value);
}

// Member names must match exactly. Unknown members and null values are skipped, null or an empty
// object gives empty strings, and a string's bytes are kept without a UTF-8 check.
TEST(DecodeProcessRequest, MatchesNamesExactlyAndToleratesTheRest) {
  struct Case {
    std::string_view input;
    std::string action, payload;
  } cases[] = {
      {R"({"action":"审核","payload":"初稿"})", "审核", "初稿"},
      {R"({"Action":"x","PAYLOAD":"y"})", "", ""},  // other letter case fills nothing
      {R"({"action":null,"payload":"p","extra":[1,{"a":2}]})", "", "p"},
      {"null", "", ""},
      {"{}", "", ""},
      {"{\"action\":\"\xff\xfe\"}", "\xff\xfe", ""},  // invalid UTF-8 is accepted as it is
  };
  for (const Case& test : cases) {
    auto request = decodeEditor(test.input);
    ASSERT_TRUE(request) << test.input << ": " << request.error().message;
    EXPECT_EQ(request->Action, test.action) << test.input;
    EXPECT_EQ(request->Payload, test.payload) << test.input;
  }
}

// An error names the path to the member, then the kind expected and the kind found. A duplicate is
// reported wherever it sits.
TEST(DecodeRequests, ReportWrongKindsAndDuplicates) {
  struct Case {
    std::string_view input, error;
  } cases[] = {
      {R"({"action":5})", R"(member "action": expected a string, found a number)"},
      {R"("text")", "expected an object, found a string"},
      {R"({"payload":"a","payload":"b"})", R"(member "payload" is given twice)"},
  };
  for (const Case& test : cases) {
    auto request = decodeEditor(test.input);
    ASSERT_FALSE(request) << test.input;
    EXPECT_EQ(request.error().message, test.error);
  }

  // Paths join quoted member names with dots and put array indexes in brackets. This holds deep
  // inside Data, as in "Data"."rows"[0]."q"."x".
  Case printCases[] = {
      {R"({"Column":{"a":1}})", R"(member "Column"."a": expected a string, found a number)"},
      {R"({"Column":["a"]})", R"(member "Column": expected an object, found an array)"},
      {R"({"Data":{"rows":{}}})", R"(member "Data"."rows": expected an array, found an object)"},
      {R"({"Data":{"rows":[1]}})", R"(member "Data"."rows"[0]: expected an object, found a number)"},
      {R"({"Data":{"rows":[{"q":{"x":1,"x":2}}]}})", R"(member "Data"."rows"[0]."q"."x" is given twice)"},
      {R"({"DataSetName":{"k":"a","k":"b"}})", R"(member "DataSetName"."k" is given twice)"},
      {R"({"TemplateName":true})", R"(member "TemplateName": expected a string, found a boolean)"},
  };
  for (const Case& test : printCases) {
    auto request = decodePrint(test.input);
    ASSERT_FALSE(request) << test.input;
    EXPECT_EQ(request.error().message, test.error);
  }
}

// Every member is written in a fixed, unsorted order. An absent map becomes null and an absent
// string becomes "".
TEST(EncodePrintRequest, EmptyRequestShowsEveryMember) {
  auto request = decodePrint("{}");
  ASSERT_TRUE(request);
  EXPECT_EQ(EncodePrintRequest(*request),
            R"({"DataSetName":null,"TemplateName":"","TemplateUrl":"","ParaHead":"","ParaValue":"",)"
            R"("Column":null,"Data":null,"ModelType":"","SetPrinter":""})");
}

// The unknown member is dropped, map keys are sorted, and a null map value becomes "". The given
// empty map stays {} rather than null. Data keeps any JSON, nulls included, with its objects
// sorted at every level, and SetPrinter's angle brackets are escaped.
TEST(EncodePrintRequest, SortsMapsKeepsDataAndEscapes) {
  auto request = decodePrint(R"({
    "SetPrinter": "P<1>", "ModelType": "A4", "TemplateName": "发货单", "Unknown": 1,
    "Column": {"zeta": "z", "alpha": "a", "mid": null},
    "DataSetName": {},
    "Data": {"b": null, "a": [{"qty": 2, "name": "钉子", "nested": {"y": [1, null], "x": false}}, null]}
  })");
  ASSERT_TRUE(request) << request.error().message;
  EXPECT_EQ(EncodePrintRequest(*request),
            R"({"DataSetName":{},"TemplateName":"发货单","TemplateUrl":"","ParaHead":"","ParaValue":"",)"
            R"("Column":{"alpha":"a","mid":"","zeta":"z"},)"
            R"("Data":{"a":[{"name":"钉子","nested":{"x":false,"y":[1,null]},"qty":2},null],"b":null},)"
            R"("ModelType":"A4","SetPrinter":"P\u003c1\u003e"})");
}

// The order is fixed with ok first, although "message" would sort before "ok".
TEST(EncodeProcessResult, KeepsOkBeforeMessage) {
  EXPECT_EQ(EncodeProcessResult({.OK = false, .Message = "已取消"}), R"({"ok":false,"message":"已取消"})");
}

}  // namespace
}  // namespace bridge
