// How the project search cuts typed text into tokens: a comma, ASCII or full-width, ends a token,
// and tokens are trimmed of white space including the ideographic space.
#pragma once

#include <string_view>

#include "platform/ui/elements.h"

namespace pages {

// The cut for the search's token field: the finished tokens before the last separator (all of
// the text when `ended`), trimmed, blank ones left out, and the text after it still being typed.
ui::TokenSplit SplitSearchTokens(std::string_view text, bool ended);

}  // namespace pages
