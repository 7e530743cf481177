// The median of a series of measurements: the figure every benchmark here prints.
#pragma once

#include <algorithm>
#include <vector>

namespace benchsupport {

// The middle value (the mean of the two middle values for an even count); 0 for no values.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace benchsupport
