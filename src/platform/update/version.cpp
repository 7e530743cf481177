// Version comparison, field by field, numeric fields as numbers of any length.
#include "platform/update/version.h"

#include <algorithm>

namespace update {
namespace {

// release holds the dotted part before the first '-', and preRelease holds what follows it.
struct Parts {
  std::string_view release;
  std::string_view preRelease;
  bool hasPreRelease = false;
};

// A leading 'v' and build metadata after '+' are dropped. For example, "v1.2.0-rc.1+b7" gives
// release "1.2.0" and pre-release "rc.1". The split is at the first '-', so later dashes belong to
// the pre-release.
Parts split(std::string_view version) {
  if (version.starts_with('v')) version.remove_prefix(1);
  if (std::size_t plus = version.find('+'); plus != std::string_view::npos) version = version.substr(0, plus);
  Parts parts{version, {}, false};
  if (std::size_t dash = version.find('-'); dash != std::string_view::npos) {
    parts.release = version.substr(0, dash);
    parts.preRelease = version.substr(dash + 1);
    parts.hasPreRelease = true;
  }
  return parts;
}

bool isDigits(std::string_view field) {
  return !field.empty() && std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A missing (empty) field ranks below any present one. Numeric fields rank below alphanumeric
// ones. Two alphanumeric fields compare bytewise.
std::strong_ordering compareFields(std::string_view left, std::string_view right) {
  if (left.empty() || right.empty()) return left.size() <=> right.size();
  bool leftDigits = isDigits(left);
  bool rightDigits = isDigits(right);
  if (leftDigits && rightDigits) {
    // After leading zeros are stripped, a longer number is larger and equal lengths compare digit
    // by digit, so "10" ranks above "9" at any length. min turns an all-zero field such as "000"
    // into an empty view, the same as a stripped "0".
    left.remove_prefix(std::min(left.find_first_not_of('0'), left.size()));
    right.remove_prefix(std::min(right.find_first_not_of('0'), right.size()));
    if (left.size() != right.size()) return left.size() <=> right.size();
    return left.compare(right) <=> 0;
  }
  if (leftDigits != rightDigits) return leftDigits ? std::strong_ordering::less : std::strong_ordering::greater;
  return left.compare(right) <=> 0;
}

std::strong_ordering compareDotted(std::string_view left, std::string_view right) {
  // Fields are walked in step; a side that has run out of fields reads as missing (empty).
  std::size_t leftPos = 0;
  std::size_t rightPos = 0;
  bool leftDone = false;
  bool rightDone = false;
  while (!leftDone || !rightDone) {
    std::string_view leftField;
    std::string_view rightField;
    if (!leftDone) {
      std::size_t dot = left.find('.', leftPos);
      leftField = left.substr(leftPos, dot == std::string_view::npos ? std::string_view::npos : dot - leftPos);
      // On the last field, dot + 1 wraps to 0, but the Done flag keeps that position from being
      // used.
      leftDone = dot == std::string_view::npos;
      leftPos = dot + 1;
    }
    if (!rightDone) {
      std::size_t dot = right.find('.', rightPos);
      rightField = right.substr(rightPos, dot == std::string_view::npos ? std::string_view::npos : dot - rightPos);
      rightDone = dot == std::string_view::npos;
      rightPos = dot + 1;
    }
    // Equal fields pass. The first differing field decides, so "1.2" is less than "1.2.0" because
    // the missing third field ranks below "0".
    if (leftField == rightField) continue;
    return compareFields(leftField, rightField);
  }
  return std::strong_ordering::equal;
}

}  // namespace

std::strong_ordering CompareVersions(std::string_view left, std::string_view right) {
  Parts leftParts = split(left);
  Parts rightParts = split(right);
  // The release part decides before any pre-release is considered.
  if (auto order = compareDotted(leftParts.release, rightParts.release); order != 0) return order;
  if (leftParts.hasPreRelease == rightParts.hasPreRelease) {
    if (!leftParts.hasPreRelease || leftParts.preRelease == rightParts.preRelease) return std::strong_ordering::equal;
    return compareDotted(leftParts.preRelease, rightParts.preRelease);
  }
  // A pre-release ranks below the same release without one, so "1.0-beta" is less than "1.0".
  return leftParts.hasPreRelease ? std::strong_ordering::less : std::strong_ordering::greater;
}

}  // namespace update
