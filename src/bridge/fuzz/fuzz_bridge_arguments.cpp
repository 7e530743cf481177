// Feeds arbitrary bytes to the argument decoders and encodes whatever they accept.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/json_writer.h"
#include "bridge/requests.h"
#include "bridge/services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The whole input becomes one arguments text, and only its first argument is examined; an input
  // that ArgumentAt refuses ends the run.
  bridge::Arguments arguments{std::string(reinterpret_cast<const char*>(data), size)};
  auto value = bridge::ArgumentAt(arguments, 0);
  if (!value) return 0;
  std::string out;
  (void)bridge::json::AppendValue(out, *value);
  if (auto print = bridge::DecodePrintRequest(*value)) (void)bridge::EncodePrintRequest(*print);
  if (auto editor = bridge::DecodeProcessRequest(*value))
    (void)bridge::EncodeProcessResult({.OK = true, .Message = editor->Action + editor->Payload});
  return 0;
}
