// Preferences that live beside config.json in a file of their own ("preferences.json"), so that
// config.json keeps exactly the members it always had. Read leniently: a damaged file or value is
// logged and the default is used; never fatal.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace appstate {

struct Preferences {
  // After how many minutes in the background a web tab is put to sleep; 0 = never.
  int tabSleepMinutes = 30;

  bool operator==(const Preferences&) const = default;
};

// The choices of "后台标签休眠" on the settings page, in the order shown.
struct TabSleepChoice {
  std::string_view label;
  int minutes;
};
std::span<const TabSleepChoice> TabSleepChoices();
// The label of `minutes`; the default's label for a value that is not offered.
std::string_view TabSleepLabel(int minutes);

std::string EncodePreferences(const Preferences& preferences);
// What can be read of `text`; whatever cannot is left at its default and described in `problem`
// (empty when nothing was wrong).
Preferences DecodePreferences(std::string_view text, std::string& problem);

}  // namespace appstate
