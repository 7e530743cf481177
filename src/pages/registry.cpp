#include "pages/registry.h"

#include <map>

namespace pages {

std::optional<PageFunc> LookupPage(std::string_view pageId) {
  // Filled once, before the first frame, and only read afterwards.
  static const std::map<std::string, PageFunc, std::less<>> registry = {
      {"projectList", ProjectList},
      {"home", Home},
      {"settings", Settings},
  };
  auto found = registry.find(pageId);
  if (found == registry.end()) return std::nullopt;
  return found->second;
}

}  // namespace pages
