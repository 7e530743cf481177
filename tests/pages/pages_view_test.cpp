// The project list, the project editor, deletion and the settings page, clicked by label.
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "appstate/icons.h"
#include "appstate/store.h"
#include "pages/registry.h"
#include "platform/ui/test_host.h"
#include "theme/theme.h"

namespace {

using appstate::ProjectEditState;

// FakePlatform records every call the pages make instead of opening real windows, so tests check
// its vectors and map afterwards.
class FakePlatform : public appstate::Platform {
 public:
  // Taking the name out of open lets the page open a window of that name again later.
  void CloseWindow(const appstate::WindowName& name) override {
    closed.push_back(name);
    open.erase(name);
  }
  appstate::ModalWindows NewWindow() override { return {}; }
  void OpenWebWindow(const std::string& key, const std::string& title, const std::string& url) override {
    webWindows.push_back(key + "|" + title + "|" + url);
  }
  // A second OpenWindow under a name that is still open returns false and keeps the first spec,
  // which tests read back through open.at.
  bool OpenWindow(const appstate::WindowSpec& spec) override {
    if (open.contains(spec.WinName)) return false;
    open[spec.WinName] = spec;
    return true;
  }
  void SetColorScheme(const std::string& scheme) override { schemes.push_back(scheme); }
  void Relaunch() override { ++relaunches; }
  // The chooser answers at once, inside the call, with chosenFile; nullopt acts as a cancelled
  // chooser.
  void ChooseFile(const appstate::FileChoice& choice, std::function<void(std::optional<std::string>)> done) override {
    choices.push_back(choice);
    done(chosenFile);
  }
  void ShowError(const std::string& message) override { errors.push_back(message); }

  std::vector<std::string> errors;
  // Keyed by window name; each spec keeps its View, which EditorHost renders.
  std::map<std::string, appstate::WindowSpec> open;
  std::vector<std::string> closed;
  std::vector<std::string> webWindows;
  std::vector<std::string> schemes;
  int relaunches = 0;
  std::vector<appstate::FileChoice> choices;
  std::optional<std::string> chosenFile;  // what the file chooser answers
};

class PagesTest : public testing::Test {
 protected:
  // Each test gets its own temporary folder as the config location, so files written by saves can
  // be checked there.
  void SetUp() override {
    g_autofree char* made = g_dir_make_tmp("pages-test-XXXXXX", nullptr);
    folder = made;
    store.SetConfigPathForTesting(folder + "/config.json");
    (void)appstate::LoadSvgIcons(lumeno::Bundle(lumeno_svg_get_resource()), icons, nullptr);
    // App ties the icons, store, menu groups, fake platform and modals together; all of them are
    // fixture members that outlive every host.
    app = appstate::App{nullptr, &icons, &store, &groups, &platform, &modals};
    // A fresh NativeState per test holds the page state, such as query tokens and the project
    // being edited.
    state = std::make_shared<appstate::NativeState>();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // The page runs again on every frame with the fixture's app and state, so changes made to store
  // or state between frames show in the next one; Settle finishes the first layout before the host
  // is returned.
  std::unique_ptr<ui::TestHost> Host(pages::PageFunc page, const std::string& title) {
    auto host = std::make_unique<ui::TestHost>([=, this](ui::Context& cx) { page(cx, app, title, state); },
                                               ui::Size{1200, 800});
    host->Settle();
    return host;
  }
  // Renders the View that the page opened under "project-Edit" at the editor's 480x360; at()
  // throws when no such window was opened, so call it only after a click on 新增 or 编辑.
  std::unique_ptr<ui::TestHost> EditorHost() {
    auto host = std::make_unique<ui::TestHost>(platform.open.at("project-Edit").View, ui::Size{480, 360});
    host->Settle();
    return host;
  }
  // Reads config.json whole; when the file is absent the stream yields nothing and the result is
  // an empty string.
  std::string ConfigText() {
    std::ifstream file(folder + "/config.json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::string folder;
  appstate::Store store;
  appstate::IconSet icons;
  std::vector<appstate::MenuGroup> groups;
  appstate::ModalWindows modals;
  FakePlatform platform;
  appstate::App app;
  std::shared_ptr<appstate::NativeState> state;
};

// The accessible name of the element holding the keyboard focus.
std::string focused(const std::unique_ptr<ui::TestHost>& host) {
  // With nothing focused, the name of a default-constructed Element is returned instead of
  // failing.
  return host->Focused().value_or(ui::TestHost::Element{}).name;
}

// Presses Tab (or Shift+Tab) until the element named `name` has the focus; false when it never does.
bool tabTo(const std::unique_ptr<ui::TestHost>& host, std::string_view name, bool backwards = false) {
  // Forty presses bound the search, so a name that is never reached fails the check instead of
  // looping.
  for (int i = 0; i < 40; ++i) {
    host->PressKey(ui::KeyCode::Tab, backwards);
    if (focused(host) == name) return true;
  }
  return false;
}

// The ids 0, 7 and 3 are out of order, so the next id is 8 (the highest plus one), not the count
// 3.
std::vector<ProjectEditState> sample() {
  return {{0, "总部 ERP", "ERP", "财务与采购", "华东", "https://erp.example.com"},
          {7, "仓库手持", "WMS-phone", "扫码入库", "仓储", "https://wms.example.com"},
          {3, "Fleet", "TMS", "车辆调度", "物流", "https://tms.example.com"}};
}

TEST_F(PagesTest, TokensNarrowTheGridAndCardsShowTheirProjects) {
  store.Projects = sample();
  auto host = Host(pages::ProjectList, "工程列表");
  for (const char* name : {"总部 ERP", "仓库手持", "Fleet"}) EXPECT_TRUE(host->Find(name)) << name;
  EXPECT_EQ(host->FindAll("编辑").size(), 3u);

  // Typing into the field named 搜索关键词 and pressing Enter makes "Erp" a token; it matches "总部 ERP"
  // although the case differs, and hides Fleet.
  ASSERT_TRUE(host->Type("搜索关键词", "Erp"));
  ASSERT_TRUE(host->Enter("搜索关键词"));
  EXPECT_EQ(state->ProjectQuery.QueryTokens, std::vector<std::string>{"Erp"});
  EXPECT_TRUE(host->Find("总部 ERP"));
  EXPECT_FALSE(host->Find("Fleet"));
  // A token found only in a URL matches nothing.
  EXPECT_FALSE(host->Find("没有匹配的项目"));
  // The trailing comma commits the token without Enter; with "example.com" added, no card is left
  // and the empty-result message appears.
  ASSERT_TRUE(host->Type("搜索关键词", "example.com,"));
  EXPECT_FALSE(host->Find("总部 ERP"));
  EXPECT_TRUE(host->Find("没有匹配的项目"));
}

// A project with an empty name shows the placeholder, and its icon "自定义" is not a known one.
TEST_F(PagesTest, ACardWithoutANameOrAKnownIconStaysReadable) {
  store.Projects = {{1, "", "自定义", "", "", "https://x.example"}};
  auto host = Host(pages::ProjectList, "工程列表");
  EXPECT_TRUE(host->Find("（未命名）"));
  // The search icon and the neutral picture in the card's place for one.
  EXPECT_EQ(host->Count(ui::ElementKind::Svg), 2);
  EXPECT_FALSE(host->Find("没有匹配的项目"));  // an empty search is not a failed one
}

// Forty cards do not fit in 680x560, so the grid has to scroll.
TEST_F(PagesTest, AGridTallerThanThePageScrollsInsteadOfSqueezingTheHeader) {
  for (int i = 0; i < 40; ++i) store.Projects.push_back({i, "项目" + std::to_string(i), "ERP", "", "", ""});
  auto host = Host(pages::ProjectList, "工程列表");
  host->SetSize({680, 560});
  host->Settle();
  auto label = host->Find("搜索项目:");
  auto add = host->Find("新增");
  ASSERT_TRUE(label && add);
  // The label stays wider than 40 and the add button at least 20 high, and the first card ends
  // above the bottom edge, so the header keeps its size.
  EXPECT_GT(label->rect.width, 40);
  EXPECT_GE(add->rect.height, 20);
  EXPECT_LT(host->Find("项目0")->rect.Bottom(), 560);
}

TEST_F(PagesTest, CardClicksOpenTheProjectAsTheSettingsSay) {
  store.Projects = sample();
  auto host = Host(pages::ProjectList, "工程列表");
  // The setting is changed after the host is built; the click reads it from the store at that
  // moment.
  store.Settings.WebTabOrWindow = "Window";
  ASSERT_TRUE(host->Click("Fleet"));
  // The key is the project's web key, name and id, "Fleet-3"; FakePlatform joins key, title and
  // URL with "|".
  EXPECT_EQ(platform.webWindows, std::vector<std::string>{"Fleet-3|Fleet|https://tms.example.com"});

  // In Tab mode the project becomes a layout tab with the same key and title, and no web window
  // opens.
  store.Settings.WebTabOrWindow = "Tab";
  ASSERT_TRUE(host->Click("Fleet"));
  ASSERT_EQ(store.Layout.Tabs.size(), 1u);
  EXPECT_EQ(store.Layout.Tabs[0].ID, "Fleet-3");
  EXPECT_EQ(store.Layout.Tabs[0].Title, "Fleet");
  EXPECT_FALSE(std::filesystem::exists(folder + "/config.json"));  // opening writes nothing

  // Without a system opener the user is told in the window, not only in the log.
  store.Settings.WebTabOrWindow = "System";
  // PATH points at the empty temporary folder so no system opener is found; it is restored right
  // after the click so later steps see the real one.
  std::string path = g_getenv("PATH");
  g_setenv("PATH", folder.c_str(), true);
  ASSERT_TRUE(host->Click("Fleet"));
  g_setenv("PATH", path.c_str(), true);
  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_TRUE(platform.errors[0].starts_with("无法打开系统浏览器：")) << platform.errors[0];

  // The card's own buttons never open the project.
  ASSERT_TRUE(host->Click("编辑"));
  EXPECT_EQ(platform.webWindows.size(), 1u);
  EXPECT_EQ(store.Layout.Tabs.size(), 1u);
  EXPECT_TRUE(platform.open.contains("project-Edit"));
}

TEST_F(PagesTest, AddingGivesTheNextIdAndAppendsOnSave) {
  store.Projects = sample();
  // The search shows only Fleet, yet the new id is still taken from all stored projects: 7 + 1 =
  // 8.
  state->ProjectQuery.QueryTokens = {"Fleet"};  // the search does not change the new id
  auto host = Host(pages::ProjectList, "工程列表");
  ASSERT_TRUE(host->Click("新增"));
  const auto& spec = platform.open.at("project-Edit");
  EXPECT_EQ(spec.Title, "新增");
  EXPECT_EQ(spec.Width, 480);
  EXPECT_EQ(spec.Height, 360);
  EXPECT_EQ(state->ProjectEdit.ID, 8);
  // A new project starts with the icon "ERP".
  EXPECT_EQ(state->ProjectEdit.Icon, "ERP");

  auto editor = EditorHost();
  for (const char* label : {"项目名称:", "项目描述:", "项目组:", "图标:", "URL:"}) {
    EXPECT_TRUE(editor->Find(label)) << label;
  }
  ASSERT_TRUE(editor->SetText("项目名称:", "新仓库"));
  ASSERT_TRUE(editor->Click("保存"));
  ASSERT_EQ(store.Projects.size(), 4u);
  EXPECT_EQ(store.Projects.back().Name, "新仓库");
  EXPECT_EQ(store.Projects.back().ID, 8);
  EXPECT_EQ(store.Projects.back().Icon, "ERP");
  EXPECT_EQ(platform.closed, std::vector<std::string>{"project-Edit"});
  // The save writes the project with id, name and icon as its first fields.
  EXPECT_NE(ConfigText().find(R"({"id":8,"name":"新仓库","icon":"ERP")"), std::string::npos);
}

TEST_F(PagesTest, EditingReplacesTheFirstMatchAndCancelKeepsTheStore) {
  store.Projects = sample();
  // A second project with id 7 sits at index 3.
  store.Projects.push_back({7, "同号", "Other", "", "", ""});
  auto host = Host(pages::ProjectList, "工程列表");
  auto editButtons = host->FindAll("编辑");
  ASSERT_EQ(editButtons.size(), 4u);
  // FindAll lists the edit buttons in card order, so index 1 is the second card, 仓库手持.
  host->Click(editButtons[1].rect.Centre());
  EXPECT_EQ(platform.open.at("project-Edit").Title, "编辑 仓库手持");

  auto editor = EditorHost();
  ASSERT_TRUE(editor->SetText("项目名称:", "改名"));
  // Cancel leaves the store as it was and writes no config.
  ASSERT_TRUE(editor->Click("取消"));
  EXPECT_EQ(store.Projects[1].Name, "仓库手持");
  EXPECT_FALSE(std::filesystem::exists(folder + "/config.json"));

  // The old button rectangles still hold because the cancelled edit changed nothing in the layout.
  host->Click(editButtons[1].rect.Centre());
  auto again = EditorHost();
  ASSERT_TRUE(again->SetText("图标:", "自定义"));  // free text outside the choices is kept
  ASSERT_TRUE(again->Click("保存"));
  EXPECT_EQ(store.Projects[1].Icon, "自定义");
  // The edit replaced only index 1, the first project with id 7; index 3 with the same id is
  // untouched.
  EXPECT_EQ(store.Projects[3].Name, "同号");  // only the first project with that id
}

TEST_F(PagesTest, DeletionAsksFirstAndRemovesOnlyTheFirstMatch) {
  store.Projects = sample();
  // The inserted project takes index 0 with Fleet's id 3, which pushes Fleet to index 3.
  store.Projects.insert(store.Projects.begin(), {3, "同号在前", "Other", "", "", ""});
  auto host = Host(pages::ProjectList, "工程列表");
  auto deleteButtons = host->FindAll("删除");
  ASSERT_EQ(deleteButtons.size(), 4u);
  // The fourth delete button belongs to Fleet, and the dialog names Fleet.
  host->Click(deleteButtons[3].rect.Centre());
  ASSERT_EQ(host->Dialogs().size(), 1u);
  EXPECT_EQ(host->Dialogs()[0].title, "删除项目");
  EXPECT_EQ(host->Dialogs()[0].message, "确定要删除项目 Fleet 吗？");
  EXPECT_EQ(host->Dialogs()[0].buttons, (std::vector<std::string>{"取消", "删除"}));
  // Index 1, 删除, is the default answer.
  EXPECT_EQ(host->Dialogs()[0].defaultButton, 1);

  // Answering 0, 取消, clears the pending confirmation and keeps all four projects.
  ASSERT_TRUE(host->AnswerDialog(0));
  EXPECT_FALSE(state->ProjectDel.DeleteConfirm);
  EXPECT_EQ(store.Projects.size(), 4u);

  host->Click(deleteButtons[3].rect.Centre());
  ASSERT_TRUE(host->AnswerDialog(1));
  ASSERT_EQ(store.Projects.size(), 3u);
  // The project removed is the first with id 3, 同号在前, not Fleet, whose button was pressed; Fleet
  // stays at index 2 and the change is saved.
  EXPECT_EQ(store.Projects[0].Name, "总部 ERP");  // the first project with id 3 went
  EXPECT_EQ(store.Projects[2].Name, "Fleet");
  EXPECT_TRUE(host->Dialogs().empty());
  EXPECT_NE(ConfigText().find("Fleet"), std::string::npos);
}

TEST_F(PagesTest, ExportWritesTheShownProjectsAndImportAsksAboutTakenNames) {
  store.Projects = sample();
  auto host = Host(pages::ProjectList, "工程列表");
  // chosenFile is set before the click because FakePlatform hands it straight back to the page.
  platform.chosenFile = folder + "/all.json";
  ASSERT_TRUE(host->Click("导入/导出"));
  ASSERT_TRUE(host->Click("导出项目…"));
  ASSERT_EQ(platform.choices.size(), 1u);
  // Export asks for a file in Save mode and writes all three projects to all.json, which the
  // import below reads.
  EXPECT_EQ(platform.choices[0].mode, appstate::FileChoice::Mode::Save);

  // With a search, only what it shows is exported.
  ASSERT_TRUE(host->Type("搜索关键词", "Fleet,"));
  platform.chosenFile = folder + "/fleet.json";
  ASSERT_TRUE(host->Click("导入/导出"));
  ASSERT_TRUE(host->Click("导出项目…"));
  std::ifstream fleet(folder + "/fleet.json");
  std::stringstream fleetText;
  fleetText << fleet.rdbuf();
  EXPECT_NE(fleetText.str().find("Fleet"), std::string::npos);
  EXPECT_EQ(fleetText.str().find("仓库手持"), std::string::npos);
  // The tokens are cleared in the state directly, not through the page.
  state->ProjectQuery.QueryTokens.clear();

  // Index 2 is Fleet, so all.json now differs from the store by that one project.
  store.Projects.erase(store.Projects.begin() + 2);  // Fleet is gone
  platform.chosenFile = folder + "/all.json";
  ASSERT_TRUE(host->Click("导入/导出"));
  ASSERT_TRUE(host->Click("导入项目…"));
  ASSERT_EQ(host->Dialogs().size(), 1u);
  // all.json holds three projects; 总部 ERP and 仓库手持 are still stored, so two names are taken.
  EXPECT_EQ(host->Dialogs()[0].message, "将导入 3 个项目，其中 2 个与现有项目重名");
  EXPECT_EQ(host->Dialogs()[0].buttons, (std::vector<std::string>{"取消", "跳过重名", "覆盖重名", "全部作为新项目"}));
  // Answer 1, 跳过重名, adds only Fleet, with id 8 (the highest remaining id 7 plus one) instead of
  // its exported id 3.
  ASSERT_TRUE(host->AnswerDialog(1));
  ASSERT_EQ(store.Projects.size(), 3u);
  EXPECT_EQ(store.Projects[2], (ProjectEditState{8, "Fleet", "TMS", "车辆调度", "物流", "https://tms.example.com"}));
  EXPECT_NE(ConfigText().find(R"({"id":8,"name":"Fleet")"), std::string::npos);
  EXPECT_TRUE(host->Find("Fleet"));
}

TEST_F(PagesTest, AFileThatIsNoProjectListIsRefusedWithItsReasonAndChangesNothing) {
  store.Projects = sample();
  auto host = Host(pages::ProjectList, "工程列表");
  // A version-3 file with an empty project list is refused; the dialog's message names the
  // version.
  std::ofstream(folder + "/other.json") << R"({"version":3,"projects":[]})";
  platform.chosenFile = folder + "/other.json";
  ASSERT_TRUE(host->Click("导入/导出"));
  ASSERT_TRUE(host->Click("导入项目…"));
  ASSERT_EQ(host->Dialogs().size(), 1u);
  EXPECT_EQ(host->Dialogs()[0].title, "导入失败");
  EXPECT_NE(host->Dialogs()[0].message.find("版本 3"), std::string::npos);
  // Dismissing the error closes it, and the store and config stay as they were.
  ASSERT_TRUE(host->AnswerDialog(0));
  EXPECT_TRUE(host->Dialogs().empty());
  EXPECT_EQ(store.Projects, sample());
  EXPECT_FALSE(std::filesystem::exists(folder + "/config.json"));

  // Cancelling the chooser does nothing at all.
  platform.chosenFile.reset();
  ASSERT_TRUE(host->Click("导入/导出"));
  ASSERT_TRUE(host->Click("导入项目…"));
  EXPECT_TRUE(host->Dialogs().empty());
}

TEST_F(PagesTest, CatalogueProjectsShowUnderTheirGroupsOpenButNeverReachTheFile) {
  store.Projects = sample();
  // This project of the user's has the same URL as catalogue project -1, so it is shadowed.
  store.Projects.push_back({9, "我的 ERP 副本", "ERP", "", "", "https://erp.company.example"});
  store.Catalogue = {{-1, "公司 ERP", "ERP", "", "公司目录", "https://erp.company.example"},
                     {-2, "公司仓储", "WMS", "", "仓储", "https://wms.company.example"}};
  auto host = Host(pages::ProjectList, "工程列表");
  // The taller host lets every group fit without scrolling.
  host->SetSize({1200, 1400});
  host->Settle();
  auto companyHeading = host->Find("公司目录");
  auto storageHeading = host->Find("仓储");
  auto ownHeading = host->Find("我的项目");
  ASSERT_TRUE(companyHeading && storageHeading && ownHeading);
  // Catalogue groups come first, each heading above its cards, then the heading 我的项目 above the
  // user's own cards.
  EXPECT_LT(companyHeading->rect.y, host->Find("公司 ERP")->rect.y);
  EXPECT_LT(host->Find("公司 ERP")->rect.y, storageHeading->rect.y);
  EXPECT_LT(host->Find("公司仓储")->rect.y, ownHeading->rect.y);
  EXPECT_LT(ownHeading->rect.y, host->Find("Fleet")->rect.y);
  // The user's project with a catalogue project's URL is shown once, as the catalogue's; the
  // catalogue's cards offer no editing.
  EXPECT_FALSE(host->Find("我的 ERP 副本"));
  // Three edit and three delete buttons: one per visible project of the user's, none on catalogue
  // cards, none on the shadowed one.
  EXPECT_EQ(host->FindAll("编辑").size(), 3u);
  EXPECT_EQ(host->FindAll("删除").size(), 3u);

  ASSERT_TRUE(host->Click("公司仓储"));
  ASSERT_EQ(store.Layout.Tabs.size(), 1u);
  EXPECT_EQ(store.Layout.Tabs[0].Title, "公司仓储");

  ASSERT_TRUE(host->Click("新增"));
  // The shadowed project's id 9 still counts, so the next id is 10; the catalogue's negative ids
  // do not raise it.
  EXPECT_EQ(state->ProjectEdit.ID, 10);
  ASSERT_TRUE(EditorHost()->Click("保存"));
  // After the save the config holds no catalogue project.
  EXPECT_EQ(ConfigText().find(R"("name":"公司)"), std::string::npos);
  // Link routing sees the catalogue first, and the shadowed project of the user's not at all.
  auto every = store.AllProjects();
  // Two catalogue projects, the three sample ones and the new one; index 2 is the first of the
  // user's.
  ASSERT_EQ(every.size(), 2u + 3u + 1u);
  EXPECT_EQ(every[0].Name, "公司 ERP");
  EXPECT_EQ(every[2].Name, "总部 ERP");
  EXPECT_TRUE(std::none_of(every.begin(), every.end(), [](const auto& p) { return p.Name == "我的 ERP 副本"; }));
}

TEST_F(PagesTest, SettingsNormaliseAndApplyTheSchemeAndAccentAtOnce) {
  // On the first render the page normalises invalid settings: "cpu" becomes "GPU", an empty choice
  // "Tab", an unknown accent the default 暖陶土; none of this is saved.
  store.Settings.CpuOrGpu = "cpu";
  store.Settings.WebTabOrWindow = "";
  store.Settings.Accent = "unknown";
  auto host = Host(pages::Settings, "设置");
  EXPECT_EQ(store.Settings.CpuOrGpu, "GPU");
  EXPECT_EQ(store.Settings.WebTabOrWindow, "Tab");
  EXPECT_EQ(state->ThemeChoice, "跟随系统");
  EXPECT_EQ(state->AccentChoice, "暖陶土");
  EXPECT_FALSE(std::filesystem::exists(folder + "/config.json"));

  // Picking 深色 applies the scheme through the platform and saves the config at once.
  ASSERT_TRUE(host->Click("主题"));
  ASSERT_TRUE(host->Click("深色"));
  EXPECT_EQ(store.Settings.Theme, "dark");
  EXPECT_EQ(platform.schemes, std::vector<std::string>{"dark"});
  EXPECT_NE(ConfigText().find(R"("theme":"dark")"), std::string::npos);

  ASSERT_TRUE(host->Click("强调色"));
  ASSERT_TRUE(host->Click("青碧"));
  EXPECT_EQ(store.Settings.Accent, "teal");
  EXPECT_NE(ConfigText().find(R"("accent":"teal")"), std::string::npos);

  // 保存 asks the platform to relaunch the application.
  ASSERT_TRUE(host->Click("保存"));
  EXPECT_EQ(platform.relaunches, 1);
}

TEST_F(PagesTest, TabSleepChoiceIsWrittenToItsOwnFileAtOnceAndAFailureIsShown) {
  auto host = Host(pages::Settings, "设置");
  ASSERT_TRUE(host->Click("后台标签休眠"));
  // "2 小时" is stored as 120 minutes and written to preferences.json alone, with exactly this
  // content.
  ASSERT_TRUE(host->Click("2 小时"));
  EXPECT_EQ(store.Prefs.tabSleepMinutes, 120);
  std::ifstream written(folder + "/preferences.json");
  std::stringstream text;
  text << written.rdbuf();
  EXPECT_EQ(text.str(), "{\"tab_sleep_minutes\":120}\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/config.json")) << "config.json stays as it was";
  // After another settle the control shows the chosen label.
  host->Settle();
  EXPECT_TRUE(host->Find("2 小时"));

  // A folder in the file's place: the choice holds for this run and the failure is shown.
  std::filesystem::remove(folder + "/preferences.json");
  // A folder in the file's place makes the write fail.
  std::filesystem::create_directory(folder + "/preferences.json");
  ASSERT_TRUE(host->Click("后台标签休眠"));
  ASSERT_TRUE(host->Click("从不"));
  host->Settle();
  // The value still holds in memory for this run, and the page shows the failure.
  EXPECT_EQ(store.Prefs.tabSleepMinutes, 0);
  EXPECT_NE(host->Dump().find("设置未能保存："), std::string::npos);
}

TEST_F(PagesTest, HomeCountsAndSavesOnEnterShowingAFailureForOneFrame) {
  auto host = Host(pages::Home, "首页");
  EXPECT_TRUE(host->Find("首页"));
  EXPECT_TRUE(host->Find("计数: 0"));
  ASSERT_TRUE(host->Click("+1"));
  ASSERT_TRUE(host->Click("+1"));
  EXPECT_TRUE(host->Find("计数: 2"));

  // The first hosted widget is the text input; queued edits and submits take effect on the next
  // Frame.
  const ui::HostedWidget& input = host->Hosted().at(0);
  EXPECT_EQ(input.kind, ui::HostedKind::TextInput);
  host->Queue(ui::TextEdited{input.id, "备注"});
  host->Queue(ui::TextSubmitted{input.id});
  host->Frame();
  EXPECT_EQ(state->Input, "备注");
  // Submitting saves the config, though the typed text is not among what is saved.
  EXPECT_TRUE(std::filesystem::exists(folder + "/config.json"));
  EXPECT_EQ(ConfigText().find("备注"), std::string::npos);  // the typed text itself is not saved

  // A folder where the file should be makes the save fail: the message lives for one frame.
  std::filesystem::remove(folder + "/config.json");
  std::filesystem::create_directory(folder + "/config.json");
  host->Queue(ui::TextSubmitted{input.id});
  host->Frame();
  // The failure message shows in the frame right after the failed submit and is gone one frame
  // later.
  EXPECT_NE(host->Dump().find("保存失败: "), std::string::npos);
  host->Frame();
  EXPECT_EQ(host->Dump().find("保存失败: "), std::string::npos);
}

TEST_F(PagesTest, TheListTheEditorAndDeletionWorkByKeyboardAlone) {
  using ui::KeyCode;
  store.Projects = sample();
  auto host = Host(pages::ProjectList, "工程列表");

  // The search field, the buttons of the header, then the cards with their buttons.
  host->PressKey(KeyCode::Tab);
  EXPECT_EQ(focused(host), "搜索关键词");
  ASSERT_TRUE(tabTo(host, "新增"));
  host->PressKey(KeyCode::Tab);
  EXPECT_EQ(focused(host), "总部 ERP");  // a card is named by its project, not its description

  // Right goes to the next card; its "编辑" opens the editor with the first field focused.
  host->PressKey(KeyCode::Right);
  EXPECT_EQ(focused(host), "仓库手持");
  host->PressKey(KeyCode::Tab);
  host->PressKey(KeyCode::Enter);
  ASSERT_TRUE(platform.open.contains("project-Edit"));
  auto editor = EditorHost();
  // The editor opens with the name field focused; TypeIntoFocus adds to the text already there,
  // giving 仓库手持二号.
  EXPECT_EQ(focused(editor), "项目名称:");
  ASSERT_TRUE(editor->TypeIntoFocus("二号"));
  // Two Tabs pass the description and reach the group field.
  editor->PressKey(KeyCode::Tab);
  editor->PressKey(KeyCode::Tab);
  EXPECT_EQ(focused(editor), "项目组:");
  ASSERT_TRUE(editor->TypeIntoFocus("北区"));
  editor->PressKey(KeyCode::Enter);  // Enter in a field saves
  EXPECT_EQ(store.Projects[1].Name, "仓库手持二号");
  EXPECT_EQ(store.Projects[1].Group, "仓储北区");
  EXPECT_EQ(platform.closed, std::vector<std::string>{"project-Edit"});
  EXPECT_NE(ConfigText().find("仓库手持二号"), std::string::npos);

  // Adding: "新增", type through the form (the icon's list button is in the order), save.
  ASSERT_TRUE(tabTo(host, "新增", true));  // back past the first card
  host->PressKey(KeyCode::Enter);
  auto adding = EditorHost();
  ASSERT_TRUE(adding->TypeIntoFocus("新系统"));
  // Five Tabs go from name through description, group, icon and the icon's list button to URL.
  for (int i = 0; i < 5; ++i) adding->PressKey(KeyCode::Tab);
  EXPECT_EQ(focused(adding), "URL:");
  ASSERT_TRUE(adding->TypeIntoFocus("https://new.example.com"));
  adding->PressKey(KeyCode::Tab);
  adding->PressKey(KeyCode::Tab);
  ASSERT_EQ(focused(adding), "保存");
  // Space presses the focused 保存 button.
  adding->PressKey(KeyCode::Space);
  ASSERT_EQ(store.Projects.size(), 4u);
  EXPECT_EQ(store.Projects.back().Name, "新系统");
  EXPECT_EQ(store.Projects.back().URL, "https://new.example.com");

  // Deleting: the last card's "删除", then the dialog's default answer.
  host->PressKey(KeyCode::Tab);
  for (int i = 0; i < 3; ++i) host->PressKey(KeyCode::Right);
  EXPECT_EQ(focused(host), "新系统");
  host->PressKey(KeyCode::Left);
  EXPECT_EQ(focused(host), "Fleet");
  // The first Tab from a card reaches 编辑 and the second 删除; Enter opens the confirmation.
  host->PressKey(KeyCode::Tab);
  host->PressKey(KeyCode::Tab);
  host->PressKey(KeyCode::Enter);
  ASSERT_EQ(host->Dialogs().size(), 1u);
  EXPECT_EQ(host->Dialogs()[0].message, "确定要删除项目 Fleet 吗？");
  // Answering with the default button, 删除, removes Fleet, so the new project moves to index 2.
  ASSERT_TRUE(host->AnswerDialog(host->Dialogs()[0].defaultButton));
  ASSERT_EQ(store.Projects.size(), 3u);
  EXPECT_EQ(store.Projects[2].Name, "新系统");
}

TEST_F(PagesTest, ManyTokensNeverSqueezeTheLabelOrTheAddButton) {
  store.Projects = sample();
  auto host = Host(pages::ProjectList, "工程列表");
  auto label = host->Find("搜索项目:")->rect;
  auto add = host->Find("新增")->rect;
  // Thirty tokens are added to the state directly; Settle lays the page out again.
  for (int i = 0; i < 30; ++i) state->ProjectQuery.QueryTokens.push_back("关键词" + std::to_string(i));
  host->Settle();
  // The label and the add button keep the same rectangles as before the tokens were added.
  EXPECT_EQ(host->Find("搜索项目:")->rect, label);
  EXPECT_EQ(host->Find("新增")->rect, add);
  // The newest token's remove button is shown and the oldest one's is not.
  EXPECT_TRUE(host->Find("移除 关键词29"));
  EXPECT_FALSE(host->Find("移除 关键词0"));
  // In a narrow window the field gives way, not the label or the button.
  host->SetSize({560, 600});
  host->Settle();
  EXPECT_EQ(host->Find("搜索项目:")->rect.width, label.width);
  EXPECT_EQ(host->Find("新增")->rect.width, add.width);
  EXPECT_LE(host->Find("新增")->rect.Right(), 560);
  EXPECT_TRUE(host->Find("移除 关键词29"));
  // Backspace in the empty search field removes one token: 30 becomes 29.
  host->Focus("搜索关键词");
  host->PressKey(ui::KeyCode::Backspace);
  EXPECT_EQ(state->ProjectQuery.QueryTokens.size(), 29u);
}

TEST_F(PagesTest, TheAccentIsChosenByKeyboard) {
  using ui::KeyCode;
  auto host = Host(pages::Settings, "设置");
  // On the settings page, Tab goes to 主题 first and then to 强调色.
  host->PressKey(KeyCode::Tab);
  EXPECT_EQ(focused(host), "主题");
  host->PressKey(KeyCode::Tab);
  EXPECT_EQ(focused(host), "强调色");
  // Enter opens the list with the current accent, the default 暖陶土, focused; Down and Enter pick
  // the second preset, save it and return focus to 强调色.
  host->PressKey(KeyCode::Enter);
  EXPECT_EQ(focused(host), "暖陶土");
  host->PressKey(KeyCode::Down);
  host->PressKey(KeyCode::Enter);
  EXPECT_EQ(store.Settings.Accent, std::string(theme::AccentPresets[1].name));
  EXPECT_NE(ConfigText().find(std::string(theme::AccentPresets[1].name)), std::string::npos);
  EXPECT_EQ(focused(host), "强调色");
}

}  // namespace
