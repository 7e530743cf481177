// ui-gallery: one window showing every element and component of the toolkit as the GTK backend
// draws them, with a switch between light and dark. Used to look at the rendering and as the
// measured program of the start-up benchmark ("--first-frame" prints a line once the first frame
// has been painted; "--dark" starts in the dark scheme).
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/resources.h"
#include "platform/gtk/application.h"
#include "platform/gtk/canvas.h"
#include "platform/gtk/window.h"
#include "platform/ui/components.h"
#include "platform/ui/elements.h"

namespace {

// Holds every value the gallery's controls edit. The view functions read and write these fields,
// so the state lasts from one call of view to the next instead of living in locals.
struct Gallery {
  gtkp::Application* application = nullptr;
  // Cache keyed by icon name; a null entry records an icon that could not be read or parsed.
  std::map<std::string, std::shared_ptr<ui::SvgImage>> icons;
  bool dark = false;
  bool notifications = true;
  std::string system = "ERP";
  std::string group = "华东仓";
  std::vector<std::string> tokens{"仓储", "运输"};
  std::string name = "示例项目";
  float sidebarWidth = 220;
  std::string selected = "list";
  ui::GridState grid;
  int clicks = 0;
  bool askDialog = false;
  std::string answer = "（尚未回答）";

  // Returns the cached image or loads resources/icons/<name>.svg from the bundle once. A missing
  // or unparseable file yields null, and that null is cached too, so a bad name never reaches the
  // bundle again.
  std::shared_ptr<ui::SvgImage> icon(const std::string& name) {
    auto found = icons.find(name);
    if (found != icons.end()) return found->second;
    lumeno::Bundle bundle(lumeno_svg_get_resource());
    std::shared_ptr<ui::SvgImage> image;
    if (auto data = bundle.Read("resources/icons/" + name + ".svg")) {
      if (auto parsed = ui::SvgImage::Parse(*data)) image = *parsed;
    }
    icons[name] = image;
    return image;
  }

  void view(ui::Context& cx);
  void sidebar(ui::Context& cx);
  void content(ui::Context& cx);
};

// Option lists for the Select, the Combobox and the TokenField. kSystems also labels the grid
// cards: index 5 gives 5 % 4 = 1, the second entry.
const std::vector<std::string> kSystems{"ERP", "WMS", "TMS", "MALL"};
const std::vector<std::string> kGroups{"华东仓", "华南仓", "总部"};
const std::vector<std::string> kTags{"仓储", "运输", "财务", "门店"};

// Builds the whole window: a title strip on top, then a split pane with the sidebar on the left
// and the scrolling content on the right.
void Gallery::view(ui::Context& cx) {
  ui::UseLibraryTheme(cx);
  // Fetched after UseLibraryTheme, so the colours used below follow that call.
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Column(cx,
             {.background = theme.background,
              .width = ui::Fill(),
              .height = ui::Fill(),
              .align = ui::Align::Stretch,
              .textColor = theme.text},
             [&] {
               // Title strip: a window-drag region with the scheme switch.
               ui::Row(cx,
                       {.padding = {6, 12},
                        .gap = 10,
                        .borderWidth = {0, 0, 1, 0},
                        .borderColor = theme.border,
                        .background = theme.surface,
                        .width = ui::Fill(),
                        .align = ui::Align::Center,
                        .windowDrag = true},
                       [&] {
                         // The logo is drawn only when its icon loaded, since icon() can return
                         // null.
                         if (auto logo = icon("quillo"))
                           ui::Svg(cx, logo, {.width = 22, .height = 22, .tint = ui::Tint::None});
                         ui::Text(cx, "组件示例", {.size = 16, .bold = true});
                         ui::Spacer(cx, {.width = ui::Grow(), .height = 28});
                         // Switch flips `dark` in place; when it reports a change, the new value
                         // picks the scheme passed to the application.
                         if (ui::Switch(cx, dark, "深色模式").changed)
                           application->SetColorScheme(dark ? "dark" : "light");
                       });
               // The split width is kept in the Gallery field, so the width the pane stores there
               // lasts between calls of view.
               ui::SplitPane(
                   cx, {.width = ui::Fill(), .height = ui::Grow()}, sidebarWidth, {}, [&] { sidebar(cx); },
                   [&] { content(cx); });
             });
}

// Sidebar navigation: each item is highlighted when `selected` holds its key, and a click stores
// that key, so at most one item is marked at a time.
void Gallery::sidebar(ui::Context& cx) {
  const ui::Theme& theme = cx.ActiveTheme();
  ui::Column(cx,
             {.padding = {12, 0, 0, 0},
              .background = theme.surface,
              .width = ui::Fill(),
              .height = ui::Fill(),
              .align = ui::Align::Stretch},
             [&] {
               ui::SidebarContainer(cx, [&] {
                 // The header's plus button is drawn only; its result is not read.
                 ui::SidebarSection(
                     cx, "项目管理", [&] { ui::IconButton(cx, icon("plus"), "新增分组", ui::IconButtonSize::Small); },
                     [&] {
                       if (ui::SidebarItem(cx, "工程列表", icon("list-details"), selected == "list").clicked)
                         selected = "list";
                       if (ui::SidebarItem(cx, "数据库", icon("database"), selected == "db").clicked) selected = "db";
                     });
                 ui::SidebarSection(cx, "其他", {}, [&] {
                   if (ui::SidebarItem(cx, "设置", icon("settings"), selected == "settings").clicked)
                     selected = "settings";
                 });
               });
             });
}

// The scrolling content column: one titled section per group of components, each wired to a
// Gallery field so edits show up next to the control.
void Gallery::content(ui::Context& cx) {
  const ui::Theme& theme = cx.ActiveTheme();
  ui::ScrollArea(
      cx, {.padding = 16, .gap = 14, .width = ui::Fill(), .height = ui::Fill(), .align = ui::Align::Stretch}, [&] {
        ui::Text(cx, "按钮", {.size = 15, .bold = true});
        ui::Row(cx, {.gap = 8, .align = ui::Align::Center}, [&] {
          // All three buttons feed one counter, shown by the text at the end of the row.
          if (ui::Button(cx, "主要按钮", ui::ButtonVariant::Primary).clicked) ++clicks;
          if (ui::Button(cx, "次要按钮", ui::ButtonVariant::Secondary).clicked) ++clicks;
          if (ui::Button(cx, "幽灵按钮", ui::ButtonVariant::Ghost).clicked) ++clicks;
          ui::IconButton(cx, icon("edit"), "编辑");
          ui::IconButton(cx, icon("trash"), "删除", ui::IconButtonSize::Small);
          ui::Text(cx, "点击次数：" + std::to_string(clicks), {.color = theme.mutedText});
        });

        ui::Text(cx, "选择与输入", {.size = 15, .bold = true});
        ui::Row(cx, {.gap = 10, .width = ui::Fill(), .align = ui::Align::Center}, [&] {
          // Select and Combobox write the chosen entry into `system` and `group`; the TokenField
          // edits `tokens`, offering kTags as choices.
          ui::Select(cx, system, kSystems, {.width = 120, .label = "系统"});
          ui::Combobox(cx, group, kGroups, {.placeholder = "分组", .label = "分组", .width = 160});
          ui::Switch(cx, notifications, "通知");
        });
        ui::TokenField(cx, tokens, kTags, {.label = "标签", .placeholder = "输入标签后回车"});
        ui::Row(cx, {.gap = 10, .width = ui::Fill(), .align = ui::Align::Center}, [&] {
          // The text next to the input echoes `name`, showing each edit as it is typed.
          ui::TextInput(cx, name, {.placeholder = "项目名称", .label = "项目名称", .width = 240});
          ui::Text(cx, "输入的内容：" + name, {.color = theme.mutedText});
        });

        ui::Text(cx, "文字、边框与提示", {.size = 15, .bold = true});
        ui::LinearGradient gradient;
        // Three stops: the accent fully transparent at both ends and opaque in the middle, so the
        // border fades out towards its ends.
        gradient.Add(0, ui::WithAlpha(theme.accent, 0)).Add(0.5f, theme.accent).Add(1, ui::WithAlpha(theme.accent, 0));
        ui::Column(cx,
                   {.padding = 12,
                    .gap = 6,
                    .borderWidth = 2,
                    .borderGradient = gradient,
                    .radius = 10,
                    .background = theme.surface,
                    .width = ui::Fill(),
                    .tooltip = "渐变边框（悬停显示提示）"},
                   [&] {
                     ui::Text(cx, "粗体中文标题 Bold", {.size = 16, .bold = true});
                     ui::Text(cx,
                              "这是一段较长的说明文字，用来检查换行：工具箱把公司的各个业务系统集中在一个窗口里，"
                              "可以在标签页或独立窗口中打开，并通过原生服务与页面交互。",
                              {.wrap = ui::TextWrap::Wrap, .width = ui::Fill()});
                   });
        ui::Row(cx, {.gap = 10, .align = ui::Align::Center}, [&] {
          if (ui::Button(cx, "弹出对话框", ui::ButtonVariant::Secondary).clicked) askDialog = true;
          ui::Text(cx, "对话框回答：" + answer, {.color = theme.mutedText});
        });
        // The dialog is requested again on every call while askDialog is set. It yields a value
        // only once answered; that clears the flag, and the index picks the reply text.
        if (askDialog) {
          if (auto chosen = ui::AlertDialog(cx, {.title = "确认删除",
                                                 .message = "删除后无法恢复，确定继续吗？",
                                                 .buttons = {"取消", "删除"},
                                                 .defaultButton = 0})) {
            askDialog = false;
            // Index 1 takes the second button's label, index 0 the first's, and any other index a
            // third text.
            answer = *chosen == 1 ? "删除" : *chosen == 0 ? "取消" : "关闭";
          }
        }

        ui::Text(cx, "网格（200 个单元格，虚拟化）", {.size = 15, .bold = true});
        // 200 cells, at least 150 wide and 64 high, in a 300-high area; the builder below is
        // called with each cell's index.
        ui::GridView(cx, grid,
                     {.count = 200,
                      .minCellWidth = 150,
                      .cellHeight = 64,
                      .rowGap = 8,
                      .columnGap = 8,
                      .style = {.width = ui::Fill(), .height = 300}},
                     [&](int index) {
                       ui::Column(cx,
                                  {.padding = 8,
                                   .gap = 2,
                                   .borderWidth = 1,
                                   .borderColor = theme.border,
                                   .radius = 8,
                                   .background = theme.surface,
                                   .width = ui::Fill(),
                                   .height = ui::Fill()},
                                  [&] {
                                    // Cards are numbered from one, so index 0 is shown as #1.
                                    ui::Text(cx, "卡片 #" + std::to_string(index + 1), {.bold = true});
                                    ui::Text(cx, kSystems[index % kSystems.size()], {.color = theme.mutedText});
                                  });
                     });
      });
}

}  // namespace

// Parses the two flags, creates the application and sets its colour scheme, builds the window once
// the application is ready, then runs the application until it ends.
int main(int argc, char** argv) {
  bool firstFrame = false, dark = false;
  // Flags are matched by exact text; unknown arguments are ignored and repeated flags change
  // nothing.
  for (int index = 1; index < argc; ++index) {
    firstFrame |= std::strcmp(argv[index], "--first-frame") == 0;
    dark |= std::strcmp(argv[index], "--dark") == 0;
  }
  gtkp::Application application;
  Gallery gallery;
  gallery.application = &application;
  // The switch state and the scheme start from the same flag, so the switch shows the scheme
  // actually in use.
  gallery.dark = dark;
  application.SetColorScheme(dark ? "dark" : "light");
  // Declared outside the ready callback so the created window stays referenced after that callback
  // returns.
  std::shared_ptr<gtkp::Window> window;
  application.OnReady([&] {
    auto created = application.CreateWindow({.title = "ui-gallery",
                                             .width = 1000,
                                             .height = 760,
                                             .titleBar = gtkp::TitleBar::Hidden,
                                             .view = [&](ui::Context& cx) { gallery.view(cx); }});
    // A window that cannot be created ends the program through the fatal log.
    if (!created) lumeno::log::Fatal(created.error().message);
    window = *created;
    if (!firstFrame) return;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window->Native()));
    // A widget has no frame clock until it is realized, so the window is realized here to get one.
    if (!clock) {
      gtk_widget_realize(GTK_WIDGET(window->Native()));
      clock = gtk_widget_get_frame_clock(GTK_WIDGET(window->Native()));
    }
    // Runs after each painted frame; the static flag limits the output to a single line, printed
    // only once the first window's canvas reports at least one built frame.
    g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](gtkp::Application* app) {
                               static bool reported = false;
                               auto* canvas = app->Windows().front()->GetCanvas();
                               if (reported || !canvas || canvas->FramesBuilt() == 0) return;
                               reported = true;
                               std::printf("FIRST_FRAME\n");
                               // Flushed at once so a program reading the output through a pipe
                               // sees the line without waiting for the buffer to fill.
                               std::fflush(stdout);
                             }),
                             &application);
  });
  auto ran = application.Run();
  if (!ran) lumeno::log::Fatal(ran.error().message);
  return 0;
}
