// A repeatable list of projects that looks like a company's: Chinese, ASCII and mixed names, the
// shipped project icons, a handful of groups and descriptions of varying length.
#pragma once

#include <array>
#include <random>
#include <string>
#include <vector>

#include "appstate/records.h"

namespace shellbench {

// With `cyrillic`, the Chinese names, descriptions and groups give way to Russian ones.
inline std::vector<appstate::ProjectEditState> SampleProjects(int count, bool cyrillic = false) {
  // Shared by both modes: it fills each project's Icon field and is also the prefix of the names
  // built in the default case.
  static constexpr std::array kIcons = {"ERP",   "WMS", "DMP",       "TMS",       "MALL",      "JOB",
                                        "Other", "RET", "ERP-phone", "WMS-phone", "TMS-phone", "MALL-phone"};
  static constexpr std::array kCities = {"上海", "杭州", "苏州", "北京", "天津", "广州", "深圳", "成都"};
  static constexpr std::array kSystems = {"仓储管理系统", "运输调度平台", "财务共享中心", "商城后台",
                                          "招聘门户",     "数据中台",     "零售收银"};
  static constexpr std::array kAscii = {"ERP Portal", "wms-east", "TMS Console", "Mall Admin",
                                        "Job Board",  "DMP Lab",  "Retail POS"};
  static constexpr std::array kGroups = {"华东", "华北", "华南", "物流", "Finance", "零售", ""};
  static constexpr std::array kDescriptions = {
      "出入库、盘点与库位管理",
      "Order tracking and carrier settlement",
      "总部与各分公司的报销、付款和对账，月底结账前请勿修改科目",
      "会员、商品、促销活动",
      "",
      "华东区一号仓库 WMS 生产环境",
  };
  static constexpr std::array kCyrillicCities = {"Москва", "Казань", "Самара", "Тверь", "Омск", "Сочи"};
  static constexpr std::array kCyrillicSystems = {"Складской учёт", "Транспортная логистика", "Финансовый центр",
                                                  "Интернет-магазин", "Кадры"};
  static constexpr std::array kCyrillicGroups = {"Центр", "Север", "Юг", "Логистика", "Finance", ""};
  static constexpr std::array kCyrillicDescriptions = {
      "Приход, отгрузка и инвентаризация",
      "Order tracking and carrier settlement",
      "Платежи и сверка филиалов, до закрытия месяца счета не менять",
      "",
      "Склад № 1 Центр — рабочая среда WMS",
  };
  // A fixed seed and a fresh generator on every call, so equal arguments always give the same
  // list, and the first n projects are the same whatever larger count is asked for.
  std::mt19937 random(20240611);
  // Each call advances the one shared generator and takes its raw value modulo the list size, so
  // every pick changes all later draws.
  auto pick = [&](const auto& list) { return list[random() % list.size()]; };
  std::vector<appstate::ProjectEditState> projects;
  // A count of 0 gives an empty list.
  projects.reserve(count);
  for (int i = 0; i < count; ++i) {
    std::string name;
    // The mixed list keeps the expressions (and so the draws) of the figures taken before.
    switch (random() % 3) {
      case 0:
        name = cyrillic ? std::string(pick(kCyrillicCities)) + pick(kCyrillicSystems) + " " + std::to_string(i)
                        : std::string(pick(kCities)) + pick(kSystems) + " " + std::to_string(i);
        break;
      // ASCII names are kept apart from the number by a space, for example an entry of kAscii
      // followed by " 7".
      case 1: name = std::string(pick(kAscii)) + " " + std::to_string(i); break;
      default:
        // Here the number follows the system name with no space, unlike case 0, where " " comes
        // before i.
        name = cyrillic ? std::string(pick(kIcons)) + " " + pick(kCyrillicSystems) + std::to_string(i)
                        : std::string(pick(kIcons)) + " " + pick(kSystems) + std::to_string(i);
        break;
    }
    // ID is the loop index and the URL is built from it, so both are unique per list. The braced
    // initialisers are evaluated in order, so Icon, Description and Group are drawn in that order.
    // The empty entries in the description and group lists leave some projects with none.
    projects.push_back({.ID = i,
                        .Name = std::move(name),
                        .Icon = pick(kIcons),
                        .Description = cyrillic ? pick(kCyrillicDescriptions) : pick(kDescriptions),
                        .Group = cyrillic ? pick(kCyrillicGroups) : pick(kGroups),
                        .URL = "https://sys" + std::to_string(i) + ".example.com/login"});
  }
  return projects;
}

}  // namespace shellbench
