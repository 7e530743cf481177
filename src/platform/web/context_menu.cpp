// The page's context menu, in Chinese and ours alone: history and reload always, link actions
// over a link, clipboard actions where they apply, and the developer tools last.
#include <string>

#include "platform/web/view_core.h"

namespace web {
namespace {

// A stock action item with our own label: the engine carries the action out itself, so no handler
// is needed.
void appendStock(WebKitContextMenu* menu, WebKitContextMenuAction action, const char* label) {
  webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action_with_label(action, label));
}

// Runs when the open-link item is chosen. The parameter is the link address bound to the item when
// the menu was built. Nothing happens if no openInBrowser listener is set.
void onOpenLink(GSimpleAction*, GVariant* parameter, gpointer data) {
  auto* core = static_cast<WebKitView::Core*>(data);
  if (core->openInBrowser) core->openInBrowser(g_variant_get_string(parameter, nullptr));
}

}  // namespace

gboolean WebKitView::Core::onContextMenu(WebKitContextMenu* menu, WebKitHitTestResult* hit) {
  // Drops every item the engine offered, so the menu holds only what is appended below.
  webkit_context_menu_remove_all(menu);
  appendStock(menu, WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, "后退");
  appendStock(menu, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, "前进");
  appendStock(menu, WEBKIT_CONTEXT_MENU_ACTION_RELOAD, "重新加载");

  bool link = webkit_hit_test_result_context_is_link(hit);
  bool editable = webkit_hit_test_result_context_is_editable(hit);
  bool selection = webkit_hit_test_result_context_is_selection(hit);
  // A single separator before the hit-dependent items, and only when at least one of them follows.
  if (link || selection || editable) webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  if (link) {
    appendStock(menu, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "复制链接地址");
    // A new action for each menu, and its parameter fixes this link's address on the item.
    g_autoptr(GSimpleAction) open = g_simple_action_new("open-link-in-browser", G_VARIANT_TYPE_STRING);
    g_signal_connect(open, "activate", G_CALLBACK(&onOpenLink), this);
    // A link without an address still gets a string parameter (""), because the action takes a
    // string.
    const char* uri = webkit_hit_test_result_get_link_uri(hit);
    webkit_context_menu_append(
        menu, webkit_context_menu_item_new_from_gaction(G_ACTION(open), "在浏览器中打开链接",
                                                        g_variant_new_string(uri != nullptr ? uri : "")));
  }
  if (selection) appendStock(menu, WEBKIT_CONTEXT_MENU_ACTION_COPY, "复制");
  if (editable) appendStock(menu, WEBKIT_CONTEXT_MENU_ACTION_PASTE, "粘贴");
  // Select all appears in fields and over selections, not over plain page content.
  if (editable || selection) appendStock(menu, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "全选");

  // Unconditional, so the inspector is always the last entry after a separator.
  webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  appendStock(menu, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, "检查元素");
  return FALSE;  // show it
}

}  // namespace web
