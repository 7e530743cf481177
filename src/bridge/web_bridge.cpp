#include "bridge/web_bridge.h"

#include <condition_variable>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "core/log.h"
#include "core/quote.h"
#include "core/try.h"
#include "core/utf8.h"

namespace bridge {
namespace {

// Holds the one answer of an input window: the first answer counts, later ones are dropped.
class AnswerSlot {
 public:
  void Put(ProcessResult result) {
    {
      std::lock_guard lock(mutex_);
      if (answer_) return;
      answer_ = std::move(result);
    }
    changed_.notify_all();
  }

  // The answer, or nothing when `stop` came first.
  std::optional<ProcessResult> Wait(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, stop, [this] { return answer_.has_value(); });
    return answer_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<ProcessResult> answer_;
};

constexpr std::string_view kCancelled = "已取消";

// Characters of a text; bytes that are not UTF-8 count one each.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t index = 0; index < text.size(); ++count) {
    std::size_t length = lumeno::utf8::Decode(text, index).length;
    index += length == 0 ? 1 : length;
  }
  return count;
}

}  // namespace

std::string WebBridge::Ping(const CallContext&) const { return "pong"; }

lumeno::Result<ProcessResult> WebBridge::Process(const CallContext&, const PrintRequest& request) const {
  // Page text is cut and escaped: a line break in it must not start a line of its own.
  lumeno::log::Printf("收到的请求：{}", lumeno::ClipForLog(request.TemplateName));
  lumeno::log::Printf("收到的请求：{}", lumeno::ClipForLog(EncodePrintRequest(request)));
  return ProcessResult{.OK = true, .Message = "已处理: " + request.ModelType + " / " + request.TemplateName};
}

lumeno::Result<ProcessResult> WebBridge::OpenEditor(const CallContext& context, const ProcessRequest& request) const {
  if (std::size_t length = characters(request.Action); length > kMaxActionCharacters)
    return lumeno::Fail(fmt::format("invalid argument 1: action has {} characters, at most {} are allowed", length,
                                    kMaxActionCharacters));
  if (std::size_t length = characters(request.Payload); length > kMaxPayloadCharacters)
    return lumeno::Fail(fmt::format("invalid argument 1: payload has {} characters, at most {} are allowed", length,
                                    kMaxPayloadCharacters));
  // A page that opens window after window would lock its user out.
  if (context.document && context.document->editorOpen.exchange(true))
    return lumeno::Fail("an input window is already open for this page");
  struct Release {
    DocumentCalls* document;
    ~Release() {
      if (document != nullptr) document->editorOpen = false;
    }
  } release{context.document.get()};

  auto slot = std::make_shared<AnswerSlot>();
  auto handle = editors_.Open(
      context.callingWindow.get(), EditorRequest{.action = request.Action, .payload = request.Payload},
      [slot](ProcessResult result) { slot->Put(std::move(result)); },
      [slot] { slot->Put(ProcessResult{.OK = false, .Message = std::string(kCancelled)}); });
  LUMENO_TRY(handle);

  std::optional<ProcessResult> answer = slot->Wait(context.stop);
  editors_.Close(*handle);
  if (!answer) return lumeno::Fail(std::string(kContextCanceled));
  return *answer;
}

}  // namespace bridge
