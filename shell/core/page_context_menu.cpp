#include "page_context_menu.h"

#include <string>
#include <vector>

namespace rivo::shell {

ContextMenuEntryRule contextMenuEntryRule(WebKitContextMenuAction action) {
  // The labels are the engine's own German ones, mnemonics included.
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
      return {true, "Aus_schneiden"};
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      return {true, "_Kopieren"};
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      return {true, "E_infügen"};
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
      return {true, "Als einfachen _Text einfügen"};
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
      return {true, "_Löschen"};
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
      return {true, "_Alles auswählen"};
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
      return {true, "_Emoji einfügen"};
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
      return {true, {}};
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
      return {true, "Keine Vorschläge verfügbar"};
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
      return {true, "Rechtschreibung _ignorieren"};
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
      return {true, "Rechtschreibung _hinzufügen"};
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
      return {true, "Grammatik _ignorieren"};
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
      return {true, "Verweisziel _kopieren"};
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
      return {true, "Bild k_opieren"};
    // Only offered with the developer tools switched on (debug builds).
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
      return {true, "Element _untersuchen"};
    default:
      // Navigation and reload, opening or downloading links, images and media, the engine's
      // media controls (the page draws its own), addresses of the page's own files, and the
      // submenus of input methods, control characters and fonts, which the engine fills in the
      // desktop's language.
      return {};
  }
}

bool trimPageContextMenu(WebKitContextMenu* menu) {
  std::vector<WebKitContextMenuItem*> entries;
  for (GList* link = webkit_context_menu_get_items(menu); link != nullptr; link = link->next) {
    entries.push_back(WEBKIT_CONTEXT_MENU_ITEM(g_object_ref(link->data)));
  }
  webkit_context_menu_remove_all(menu);

  WebKitContextMenuItem* last = nullptr;
  for (WebKitContextMenuItem* entry : entries) {
    if (webkit_context_menu_item_is_separator(entry) != FALSE) {
      if (last != nullptr && webkit_context_menu_item_is_separator(last) == FALSE) {
        webkit_context_menu_append(menu, entry);
        last = entry;
      }
    } else {
      const auto action = webkit_context_menu_item_get_stock_action(entry);
      const ContextMenuEntryRule rule = contextMenuEntryRule(action);
      if (rule.keep) {
        WebKitContextMenuItem* kept = entry;
        if (!rule.label.empty()) {
          kept = webkit_context_menu_item_new_from_stock_action_with_label(
              action, std::string(rule.label).c_str());
        }
        webkit_context_menu_append(menu, kept);
        last = kept;
      }
    }
    g_object_unref(entry);
  }
  if (last != nullptr && webkit_context_menu_item_is_separator(last) != FALSE) {
    webkit_context_menu_remove(menu, last);
  }
  return webkit_context_menu_get_n_items(menu) > 0;
}

namespace {

gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                       gpointer) {
  // TRUE: handled, the engine shows nothing.
  return trimPageContextMenu(menu) ? FALSE : TRUE;
}

}  // namespace

void trimContextMenusOf(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), nullptr);
}

}  // namespace rivo::shell
