#include "bridge/web_bridge.h"

#include <condition_variable>
#include <mutex>
#include <optional>

#include "core/log.h"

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

}  // namespace

std::string WebBridge::Ping(const CallContext&) const { return "pong"; }

lumeno::Result<ProcessResult> WebBridge::Process(const CallContext&, const PrintRequest& request) const {
  lumeno::log::Printf("收到的请求：{}", request.TemplateName);
  lumeno::log::Printf("收到的请求：{}", EncodePrintRequest(request));
  return ProcessResult{.OK = true, .Message = "已处理: " + request.ModelType + " / " + request.TemplateName};
}

lumeno::Result<ProcessResult> WebBridge::OpenEditor(const CallContext& context,
                                                    const ProcessRequest& request) const {
  auto slot = std::make_shared<AnswerSlot>();
  auto handle = editors_.Open(
      context.callingWindow.get(), EditorRequest{.action = request.Action, .payload = request.Payload},
      [slot](ProcessResult result) { slot->Put(std::move(result)); },
      [slot] { slot->Put(ProcessResult{.OK = false, .Message = std::string(kCancelled)}); });
  if (!handle) return lumeno::Unexpected(handle.error());

  std::optional<ProcessResult> answer = slot->Wait(context.stop);
  editors_.Close(*handle);
  if (!answer) return lumeno::Fail(std::string(kContextCanceled));
  return *answer;
}

}  // namespace bridge
