// The configuration file: byte-exact saving, strict loading, and failures that lose nothing.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "appstate/config_file.h"
#include "appstate/store.h"

namespace appstate {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so the tests can compare saved output byte for byte, BOM and
// missing newline included.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void writeFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The names are sorted so the comparison does not depend on directory order. The tests use this to
// prove that no temporary or partial file is left beside config.json.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// What a test compares of a store: everything Load and Save touch.
struct Snapshot {
  // Only the ID and title of each tab are kept, so that == can be defaulted over plain values.
  std::vector<std::pair<std::string, std::string>> tabs;
  std::int64_t active;
  float width;
  bool open;
  std::vector<ProjectEditState> projects;
  settings values;
  bool operator==(const Snapshot&) const = default;
};

// Copies the layout fields, projects and settings, then flattens the tabs into ID/title pairs in
// their order.
Snapshot snapshot(const Store& store) {
  Snapshot result{.active = store.Layout.Active,
                  .width = store.Layout.SidebarWidth,
                  .open = store.Layout.SidebarOpen,
                  .projects = store.Projects,
                  .values = store.Settings};
  for (const Tab& tab : store.Layout.Tabs) result.tabs.emplace_back(tab.ID, tab.Title);
  return result;
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The XXXXXX is replaced with a unique suffix. g_autofree frees the C string once it has been
    // copied into the path.
    g_autofree char* made = g_dir_make_tmp("lumeno-config-XXXXXX", nullptr);
    ASSERT_NE(made, nullptr);
    folder = made;
    // The config file sits in a subfolder that does not exist yet, so the first Save must create
    // it.
    path = folder / "LumenoTools" / "config.json";
    prepare(store);
  }
  void TearDown() override { fs::remove_all(folder); }

  // A store as start-up leaves it before Load: catalogue filled, sidebar defaults set.
  void prepare(Store& target) {
    // The catalogue is what Load checks restored tab IDs against. "settings" is native, and
    // "portal" is a web item with its own URL, which the round-trip test reads back.
    ASSERT_TRUE(target.FillCatalogue(
        {{.Title = "项目管理", .Items = {{.ID = "projectList", .Label = "工程列表"}}},
         {.Title = "其他",
          .Items = {{.ID = "settings", .Label = "设置", .Type = "native"},
                    {.ID = "portal", .Label = "门户", .Type = "webview", .URL = "https://portal.example"}}}}));
    target.Layout.SidebarOpen = true;
    target.Layout.SidebarWidth = 220;
    // Points the store at the temporary file instead of its usual location.
    target.SetConfigPathForTesting(path);
  }

  fs::path folder;
  fs::path path;
  Store store;
};

TEST_F(ConfigTest, SavesTheDefaultStoreByteForByte) {
  // Opening one tab makes TabIDs ["projectList"] with Active 0, as the expected text shows.
  store.OpenTab("projectList", nullptr);
  ASSERT_TRUE(store.Save());
  // The output is compact JSON with a fixed key order and no trailing newline. The settings write
  // "GPU" and "Tab" for the two text fields.
  EXPECT_EQ(readFile(path), R"({"TabIDs":["projectList"],"Active":0,"SidebarWidth":220,"SidebarOpen":true,)"
                            R"("Projects":[],"Settings":{"cpu_or_gpu":"GPU","web_tab_or_window":"Tab",)"
                            R"("compositing":true,"theme":"system","accent":"terracotta"}})");
  // The file must come out as 0644, and the created folder as 0755.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(fs::status(path.parent_path()).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                fs::perms::others_exec);
  EXPECT_EQ(namesIn(path.parent_path()), std::vector<std::string>{"config.json"});
}

TEST(ConfigEncoding, EscapesOnlyWhatJsonRequiresAndWritesShortFloats) {
  // The values are chosen to stress the encoder: a negative Active, a fractional width, the
  // largest 64-bit ID, and names full of quotes, backslashes, control bytes and URL characters.
  SavedConfig config{
      .Active = -3,
      .SidebarWidth = 300.5f,
      .Projects = {{.ID = 9223372036854775807,
                    .Name = "仓库\"主\"\\",
                    .Icon = "WMS",
                    .Description = "第一行\n\t第二行\x01\x1f\x7f/",
                    .Group = "",
                    .URL = "https://wms.example/?a=1&b=<2>"}},
      .Settings = {
          .CpuOrGpu = "CPU", .WebTabOrWindow = "System", .Compositing = false, .Theme = "dark", .Accent = "teal"}};
  auto text = EncodeConfig(config);
  ASSERT_TRUE(text) << text.error().message;
  EXPECT_EQ(*text, R"({"TabIDs":[],"Active":-3,"SidebarWidth":300.5,"SidebarOpen":false,"Projects":[)"
                   R"({"id":9223372036854775807,"name":"仓库\"主\"\\","icon":"WMS",)"
                   R"("description":"第一行\n\t第二行\u0001\u001f)"
                   "\x7f"
                   R"(/","group":"","url":"https://wms.example/?a=1&b=<2>"}],)"
                   R"("Settings":{"cpu_or_gpu":"CPU","web_tab_or_window":"System","compositing":false,)"
                   R"("theme":"dark","accent":"teal"}})");
  // Decoding the encoded text must give back a record equal to the one that was saved.
  auto decoded = DecodeConfig(*text);
  ASSERT_TRUE(decoded) << decoded.error().message;
  EXPECT_EQ(*decoded, config);

  // The shortest text that reads back as the same 32-bit float.
  const std::pair<float, const char*> widths[] = {
      {220.0f, "220"}, {0.1f, "0.1"}, {1e10f, "1e+10"}, {-0.0f, "-0"}, {3.4028235e38f, "3.4028235e+38"}};
  for (auto [width, expected] : widths) {
    SavedConfig sized{.SidebarWidth = width};
    auto encoded = EncodeConfig(sized);
    ASSERT_TRUE(encoded);
    // Each width must appear exactly in this shortest form. For example 1e10 becomes "1e+10", and
    // -0.0 keeps its sign as "-0".
    EXPECT_NE(encoded->find(std::string(",\"SidebarWidth\":") + expected + ","), std::string::npos) << *encoded;
    auto back = DecodeConfig(*encoded);
    ASSERT_TRUE(back) << back.error().message;
    // The shortest text must still read back as the very same float, the largest finite float
    // included.
    EXPECT_EQ(back->SidebarWidth, width);
  }
}

TEST_F(ConfigTest, SaveRefusesWhatItCannotEncodeAndKeepsTheFile) {
  // This first good save gives the reference bytes that every failing save below must leave
  // untouched.
  ASSERT_TRUE(store.Save());
  const std::string saved = readFile(path);
  struct Case {
    std::function<void(Store&)> spoil;
    const char* message;
  };
  // Two invalid UTF-8 strings and two non-finite widths. Each must be refused before anything is
  // written.
  const Case cases[] = {
      {[](Store& s) { s.Projects.push_back({.Name = "半个\xe4\xb8"}); }, "not valid UTF-8"},
      {[](Store& s) { s.Settings.Accent = "\xff"; }, "not valid UTF-8"},
      {[](Store& s) { s.Layout.SidebarWidth = NAN; }, "not a finite number"},
      {[](Store& s) { s.Layout.SidebarWidth = -INFINITY; }, "not a finite number"},
  };
  for (const Case& c : cases) {
    Store spoilt;
    // Each case uses a fresh store on the same path, so a refused save can be checked against the
    // good file.
    prepare(spoilt);
    c.spoil(spoilt);
    auto result = spoilt.Save();
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find(c.message), std::string::npos) << result.error().message;
    // A refused save neither touches the old file nor leaves a temporary file beside it.
    EXPECT_EQ(readFile(path), saved);
    EXPECT_EQ(namesIn(path.parent_path()), std::vector<std::string>{"config.json"});
  }
}

TEST_F(ConfigTest, SaveIntoAReadOnlyFolderFailsAndLeavesTheOldFile) {
  ASSERT_TRUE(store.Save());
  const std::string saved = readFile(path);
  store.OpenTab("settings", nullptr);
  // Group and others get read and search rights on the temp folder so that a child which gives up
  // root can still reach the config folder.
  fs::permissions(folder,
                  fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  // Removing every write bit makes the config folder read-only, so no new file can be created in
  // it.
  fs::permissions(path.parent_path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  // Root writes anywhere, so the save runs in a child that gives up its rights first.
  int channel[2];
  // The child sends its error message back through this pipe, since its own memory is lost when it
  // exits.
  ASSERT_EQ(pipe(channel), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(channel[0]);
    // Exit code 3 means the rights could not be given up and 4 means the pipe write failed. The
    // parent accepts only exit code 1, a failed save.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    auto result = store.Save();
    std::string message = result ? "" : result.error().message;
    if (write(channel[1], message.data(), message.size()) < 0) _exit(4);
    _exit(result ? 0 : 1);
  }
  close(channel[1]);
  std::string message;
  char buffer[512];
  // Reads until the child closes its end, so a message longer than the buffer arrives whole.
  for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;) {
    message.append(buffer, count);
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // The owner's write right is restored before any assertion, so TearDown can still remove the
  // tree even if an assertion ends the test.
  fs::permissions(path.parent_path(), fs::perms::owner_write, fs::perm_options::add);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The error must name the path and the system's permission text.
  EXPECT_NE(message.find(path.string()), std::string::npos) << message;
  EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;
  EXPECT_EQ(readFile(path), saved);
  EXPECT_EQ(namesIn(path.parent_path()), std::vector<std::string>{"config.json"});
}

TEST_F(ConfigTest, SaveFailsWhenTheFolderCannotBeMade) {
  fs::create_directories(folder);
  // A regular file takes the place of the folder, so creating the folder has to fail, and that
  // file must survive unchanged.
  writeFile(folder / "LumenoTools", "a file where the folder should be");
  auto result = store.Save();
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().message.find("create the folder"), std::string::npos);
  EXPECT_EQ(readFile(folder / "LumenoTools"), "a file where the folder should be");
}

TEST_F(ConfigTest, SaveThenLoadRestoresTheStore) {
  // The tabs become settings, portal, the project web tab and projectList. Reopening "portal" only
  // reactivates it, so the list keeps four tabs.
  store.OpenTab("settings", nullptr);
  store.OpenTab("portal", nullptr);
  store.OpenWebTab("项目A-3", "项目A", "https://a.example", nullptr);
  store.OpenTab("projectList", nullptr);
  store.OpenTab("portal", nullptr);
  store.Layout.SidebarWidth = 301.25f;
  store.Layout.SidebarOpen = false;
  // One project is mostly filled. The other has a negative ID and a description that needs
  // escaping.
  store.Projects = {{.ID = 0, .Name = "仓储", .Icon = "WMS", .Group = "物流", .URL = "https://w"},
                    {.ID = -5, .Description = "\"引号\"\n"}};
  store.Settings = {
      .CpuOrGpu = "CPU", .WebTabOrWindow = "Window", .Compositing = false, .Theme = "light", .Accent = "rose"};
  ASSERT_TRUE(store.Save());

  Store loaded;
  prepare(loaded);
  ASSERT_TRUE(loaded.Load());
  Snapshot expected = snapshot(store);
  // The project's web tab is not a menu item and is not restored; "portal" stays shown.
  expected.tabs.erase(expected.tabs.begin() + 2);
  // After the web tab is dropped, portal sits at index 1 of the three restored tabs.
  expected.active = 1;
  EXPECT_EQ(snapshot(loaded), expected);
  // A restored web tab takes its URL from the catalogue, and its webview has not been created yet.
  auto portal = std::get<std::shared_ptr<WebState>>(loaded.Layout.Tabs[1].State);
  EXPECT_EQ(portal->URL, "https://portal.example");
  EXPECT_FALSE(portal->Wv);
}

TEST_F(ConfigTest, LoadWithoutAFileKeepsTheDefaults) {
  Snapshot before = snapshot(store);
  // A missing file is a success that changes nothing and creates no file.
  ASSERT_TRUE(store.Load());
  EXPECT_EQ(snapshot(store), before);
  EXPECT_EQ(store.Settings, settings{});
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(ConfigTest, AByteOrderMarkIsReadAndNotWrittenBack) {
  fs::create_directories(path.parent_path());
  // The file starts with a UTF-8 byte order mark and holds only two fields.
  writeFile(path, "\xEF\xBB\xBF{\"TabIDs\":[\"settings\"],\"SidebarOpen\":true}");
  ASSERT_TRUE(store.Load());
  ASSERT_EQ(store.Layout.Tabs.size(), 1u);
  EXPECT_EQ(store.Layout.Tabs[0].ID, "settings");
  ASSERT_TRUE(store.Save());
  // Saving again writes plain JSON that begins directly with the object.
  EXPECT_TRUE(readFile(path).starts_with(R"({"TabIDs":["settings"],)")) << readFile(path);
}

TEST_F(ConfigTest, LoadAppliesDefaultsFallbacksAndTabRules) {
  struct Case {
    const char* text;
    std::function<void(Snapshot&)> expect;  // changes against the empty object's result
  };
  const Case cases[] = {
      {R"({})", [](Snapshot&) {}},
      {" \n\t{\"Settings\":null}\r\n ", [](Snapshot&) {}},
      {"null", [](Snapshot&) {}},
      {R"({"Settings":{"compositing":false,"theme":null,"accent":"teal","cpu_or_gpu":"GPU"}})",
       [](Snapshot& s) {
         s.values.Compositing = false;
         s.values.Accent = "teal";
         s.values.CpuOrGpu = "GPU";
       }},
      {R"({"Settings":{"theme":"Dark","accent":""}})", [](Snapshot&) {}},
      {R"({"Settings":{"theme":"","accent":"Teal","Theme":"dark"}})", [](Snapshot&) {}},
      {R"({"Settings":{"theme":"light","accent":"lime","web_tab_or_window":"窗口"}})",
       [](Snapshot& s) {
         s.values.Theme = "light";
         s.values.Accent = "lime";
         s.values.WebTabOrWindow = "窗口";
       }},
      {R"({"tabids":["settings"],"active":0,"sidebarOpen":true})", [](Snapshot&) {}},
      {R"({"TabIDs":["settings","项目A-3","projectList"],"Active":2})",
       [](Snapshot& s) {
         // The project web tab is not in the catalogue and is dropped. Active 2 then points past
         // the two tabs left, so it becomes 0.
         s.tabs = {{"settings", "设置"}, {"projectList", "工程列表"}};
       }},
      {R"({"TabIDs":["projectList","settings"],"Active":1})",
       [](Snapshot& s) {
         // Both IDs are known, so Active 1 is in range and kept.
         s.tabs = {{"projectList", "工程列表"}, {"settings", "设置"}};
         s.active = 1;
       }},
      {R"({"TabIDs":["settings","settings"],"Active":-1})",
       [](Snapshot& s) {
         // Duplicate IDs are kept, and a negative Active becomes 0.
         s.tabs = {{"settings", "设置"}, {"settings", "设置"}};
       }},
      {R"({"TabIDs":["项目A-3",null],"Active":5})", [](Snapshot&) {}},
      {R"({"SidebarWidth":0})", [](Snapshot&) {}},
      {R"({"SidebarWidth":-12.5})", [](Snapshot&) {}},
      {R"({"SidebarWidth":300,"SidebarOpen":true})",
       [](Snapshot& s) {
         s.width = 300;
         s.open = true;
       }},
      {R"({"SidebarWidth":1e-50})", [](Snapshot&) {}},
      {R"({"Projects":[null,{"id":-0,"name":null,"url":"https://x","extra":{"deep":[1,2]}}],"Active":null})",
       [](Snapshot& s) {
         // A null project becomes a default record, "-0" reads as ID 0, a null name stays empty,
         // and an unknown nested member is skipped.
         s.projects = {{}, {.URL = "https://x"}};
       }},
  };
  for (const Case& c : cases) {
    Store target;
    prepare(target);
    // A tab opened before Load stays when the file restores none.
    target.OpenTab("projectList", nullptr);
    fs::create_directories(path.parent_path());
    writeFile(path, c.text);
    auto result = target.Load();
    ASSERT_TRUE(result) << c.text << ": " << result.error().message;
    // This is the result of loading {}. A missing SidebarOpen reads as false even though prepare
    // set it to true, and the two free-text settings stay empty.
    Snapshot expected{
        .tabs = {{"projectList", "工程列表"}},
        .active = 0,
        .width = 220,
        .open = false,
        .projects = {},
        .values = {
            .CpuOrGpu = "", .WebTabOrWindow = "", .Compositing = true, .Theme = "system", .Accent = "terracotta"}};
    c.expect(expected);
    EXPECT_EQ(snapshot(target), expected) << c.text;
  }
}

TEST_F(ConfigTest, LoadRejectsDamagedFilesAndChangesNothing) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"", "unexpected end of input"},
      {R"({"TabIDs":["projectList"])", "byte 25: unexpected end of input inside an object"},
      {R"({"Active":1,"SidebarOpen":true,"Active":2})", "\"Active\" occurs twice"},
      {R"({"Settings":{"theme":"dark","theme":"light"}})", "\"theme\" occurs twice"},
      {R"({"Active":"1"})", "Active must be an integer, but the file has a string at byte 10"},
      {R"({"Active":1.0})", "the number 1.0 is not an integer"},
      {R"({"Active":9223372036854775808})", "out of the range of a 64-bit integer"},
      {R"({"SidebarWidth":3.5e38})", "out of the range of a 32-bit float"},
      {R"({"SidebarWidth":1e400})", "out of the range of a 32-bit float"},
      {R"({"SidebarWidth":"220"})", "SidebarWidth must be a number"},
      {R"({"SidebarOpen":1})", "SidebarOpen must be true or false"},
      {R"({"TabIDs":"settings"})", "TabIDs must be an array"},
      {R"({"TabIDs":[1]})", "TabIDs[] must be a string"},
      {R"({"Projects":{}})", "Projects must be an array"},
      {R"({"Projects":[{"id":1},{"id":"7"}]})", "Projects[1].id must be an integer"},
      {R"({"Settings":{"compositing":"yes"}})", "Settings.compositing must be true or false"},
      {R"({"Settings":{"accent":5}})", "Settings.accent must be a string"},
      {R"({"Settings":[]})", "Settings must be an object"},
      {"{\"Projects\":[{\"name\":\"\xe4\xb8\"}]}", "not valid UTF-8"},
      {"{\"unknown\":\"\xc0\xaf\"}", "not valid UTF-8"},
      {R"({"x":"\ud800"})", "lone surrogate"},
      {R"({} {})", "unexpected data after the JSON value"},
      {R"([])", "must hold a JSON object, not an array"},
      {R"({"TabIDs":[],})", "expected a member name"},
      {R"({'TabIDs':[]})", "expected a member name"},
  };
  for (const Case& c : cases) {
    Store target;
    prepare(target);
    target.OpenTab("settings", nullptr);
    // This state is set up before Load so that a failed load can be seen to keep it.
    target.Projects = {{.ID = 1, .Name = "保留"}};
    target.Settings.Accent = "teal";
    Snapshot before = snapshot(target);
    fs::create_directories(path.parent_path());
    writeFile(path, c.text);

    auto result = target.Load();
    ASSERT_FALSE(result) << c.text;
    EXPECT_NE(result.error().message.find(c.message), std::string::npos)
        << c.text << " gave " << result.error().message;
    // Every load error begins with the file path and ": ".
    EXPECT_EQ(result.error().message.rfind(path.string() + ": ", 0), 0u) << result.error().message;
    EXPECT_EQ(snapshot(target), before) << c.text;
    // Loading never rewrites a damaged file.
    EXPECT_EQ(readFile(path), c.text);
  }
}

TEST_F(ConfigTest, LoadReportsAFileThatCannotBeRead) {
  // A directory at the file's path exists, yet it cannot be read as a file.
  fs::create_directories(path);  // a folder where the file should be
  Snapshot before = snapshot(store);
  auto result = store.Load();
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().message.find(path.string()), std::string::npos);
  EXPECT_EQ(snapshot(store), before);
}

}  // namespace
}  // namespace appstate
