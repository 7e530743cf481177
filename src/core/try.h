// Early return on a failed Result, for functions that run a chain of fallible steps.
#pragma once

#include <utility>

#include "core/error.h"

// Ends the enclosing function with the error of a failed Result, from a call or a Result
// already held: `LUMENO_TRY(readString(...));`, `LUMENO_TRY(parsed);`. The enclosing function
// may return a Result of another value type. A held Result gives up its error, which is fine
// because the function returns right after.
#define LUMENO_TRY(expression)                                           \
  do {                                                                   \
    if (auto&& lumenoTried_ = (expression); !lumenoTried_.has_value()) { \
      return ::lumeno::Unexpected(std::move(lumenoTried_).error());      \
    }                                                                    \
  } while (false)
