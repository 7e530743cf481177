// The records pages pass to the bridge services and get back, with their strict decoding from a
// page's JSON argument and their JSON encoding.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bridge/json_reader.h"
#include "core/error.h"

namespace bridge {

using StringMap = std::map<std::string, std::string>;
// One object of a print data list; its values are any JSON (kept as parsed). An element that
// was null stays absent.
using DataRow = std::optional<json::Value>;
using DataMap = std::map<std::string, std::optional<std::vector<DataRow>>>;

// A print request from a business page. Maps that the page left out (or sent as null) stay
// absent, and are written as null when the request is logged.
struct PrintRequest {
  std::optional<StringMap> DataSetName;
  std::string TemplateName;
  std::string TemplateUrl;
  std::string ParaHead;
  std::string ParaValue;
  std::optional<StringMap> Column;
  std::optional<DataMap> Data;
  std::string ModelType;
  std::string SetPrinter;
};

// What a page asks the user for through the native input window.
struct ProcessRequest {
  std::string Action;   // "action": the caption shown in the window
  std::string Payload;  // "payload": the initial text of the input
};

struct ProcessResult {
  bool OK = false;      // "ok"
  std::string Message;  // "message"
  friend bool operator==(const ProcessResult&, const ProcessResult&) = default;
};

// Decoding from a page's argument: member names match exactly (case included), unknown members
// are ignored, absent members and null leave a field empty, a member given twice or a value of
// the wrong kind is an error. Text that is not valid UTF-8 is accepted as it is.
lumeno::Result<PrintRequest> DecodePrintRequest(const json::Value& value);
lumeno::Result<ProcessRequest> DecodeProcessRequest(const json::Value& value);

// Compact JSON with the members in declaration order; maps sorted by key.
std::string EncodePrintRequest(const PrintRequest& request);
std::string EncodeProcessResult(const ProcessResult& result);

}  // namespace bridge
