// RFC 3339 formatting and parsing on the civil calendar of <chrono>.
#include "platform/update/time_text.h"

#include <fmt/format.h>

namespace update {
namespace {

// Reads exactly `digits` decimal digits starting at `at`. For example, "0759" read at 0 with 4
// gives 759. It returns false if the text ends early or holds a non-digit, and value may then be
// partly written.
bool readNumber(std::string_view text, std::size_t at, std::size_t digits, int& value) {
  if (at + digits > text.size()) return false;
  value = 0;
  for (std::size_t index = at; index < at + digits; ++index) {
    char c = text[index];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::string FormatRfc3339(TimePoint time) {
  using namespace std::chrono;
  auto nanos = time_point_cast<nanoseconds>(time);
  // floor rather than truncation puts a time before the epoch on its own day with a non-negative
  // time of day.
  auto days = floor<std::chrono::days>(nanos);
  year_month_day date{days};
  hh_mm_ss<nanoseconds> clock{nanos - days};
  std::string text =
      fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int(date.year()), unsigned(date.month()), unsigned(date.day()),
                  clock.hours().count(), clock.minutes().count(), clock.seconds().count());
  // Trailing zeros are trimmed, so 250000000 ns prints as "250000000" and then ".25".
  if (long long fraction = clock.subseconds().count(); fraction != 0) {
    std::string digits = fmt::format("{:09}", fraction);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text + "Z";
}

std::optional<TimePoint> ParseRfc3339(std::string_view text) {
  using namespace std::chrono;
  int year, month, day, hour, minute, second;
  // The length test comes second, so every fixed index up to 19 is read only from at least 20
  // characters, the length of the shortest accepted form ending in Z.
  if (!readNumber(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !readNumber(text, 5, 2, month) ||
      text[7] != '-' || !readNumber(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't') ||
      !readNumber(text, 11, 2, hour) || text[13] != ':' || !readNumber(text, 14, 2, minute) || text[16] != ':' ||
      !readNumber(text, 17, 2, second))
    return std::nullopt;
  year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)), std::chrono::day(unsigned(day))};
  // date.ok() rejects month 13 or a day past the month's end. A second of 60 passes, which allows
  // a leap second.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;

  std::size_t at = 19;
  nanoseconds fraction{0};
  if (at < text.size() && text[at] == '.') {
    ++at;
    // The first fraction digit counts tenths, 100000000 ns, and each further digit a tenth of
    // that. After nine digits scale reaches 0, so extra digits are accepted but add nothing.
    long long scale = 100'000'000;
    std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      fraction += nanoseconds((text[at] - '0') * scale);
      scale /= 10;
      ++at;
    }
    // A dot with no digit after it is rejected.
    if (at == start) return std::nullopt;
  }
  minutes offset{0};
  if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    int offsetHours, offsetMinutes;
    if (!readNumber(text, at + 1, 2, offsetHours) || at + 3 >= text.size() || text[at + 3] != ':' ||
        !readNumber(text, at + 4, 2, offsetMinutes))
      return std::nullopt;
    offset = hours(offsetHours) + minutes(offsetMinutes);
    if (text[at] == '-') offset = -offset;
    at += 6;
  } else {
    return std::nullopt;
  }
  // Anything after the zone rejects the whole text.
  if (at != text.size()) return std::nullopt;
  auto local = sys_days(date) + hours(hour) + minutes(minute) + seconds(second) + fraction;
  // Subtracting the offset gives UTC, so 12:00:00+02:00 becomes 10:00:00Z. The cast then truncates
  // to the clock's own resolution.
  return time_point_cast<Clock::duration>(local - offset);
}

}  // namespace update
