// The page's context menu as the engine hands it over, trimmed. Builds menus from the engine's
// own stock entries; no display is needed.
#include "page_context_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rivo::shell {
namespace {

// One entry to put into a test menu; without a label the engine's stock text is used.
struct Entry {
  WebKitContextMenuAction action;
  const char* label = nullptr;  // a custom label (a spelling guess is the word itself)
};
// Compared in menuOf before an entry is built, so this value never reaches the stock action
// constructors.
constexpr WebKitContextMenuAction kSeparator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;

// A menu of stock entries; NO_ACTION stands for a separator.
WebKitContextMenu* menuOf(const std::vector<Entry>& entries) {
  // The caller owns the returned menu and must release it with g_object_unref. The items are
  // created with floating references that the menu takes over on append, so they need no release
  // of their own.
  WebKitContextMenu* menu = webkit_context_menu_new();
  for (const Entry& entry : entries) {
    if (entry.action == kSeparator) {
      webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    } else if (entry.label != nullptr) {
      webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action_with_label(
                                           entry.action, entry.label));
    } else {
      webkit_context_menu_append(menu,
                                 webkit_context_menu_item_new_from_stock_action(entry.action));
    }
  }
  return menu;
}

// Each entry as its label, a separator as "--".
std::vector<std::string> labelsOf(WebKitContextMenu* menu) {
  std::vector<std::string> labels;
  // The list belongs to the menu, so it is walked but not freed.
  for (GList* link = webkit_context_menu_get_items(menu); link != nullptr; link = link->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(link->data);
    // Separators are handled first because they have no action whose label could be read.
    if (webkit_context_menu_item_is_separator(item) != FALSE) {
      labels.emplace_back("--");
      continue;
    }
    // GtkAction is deprecated in GTK 3, so the warning is silenced for this one call. The label
    // comes back with its mnemonic underscore, which is why the expected texts below contain one,
    // as in "Aus_schneiden".
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const gchar* label = gtk_action_get_label(webkit_context_menu_item_get_action(item));
    G_GNUC_END_IGNORE_DEPRECATIONS
    labels.emplace_back(label != nullptr ? label : "");
  }
  return labels;
}

TEST(PageContextMenu, DropsNavigationReloadOpeningAndDownloads) {
  // These actions are put to the rule one by one, without building a menu. CUSTOM is among them,
  // so entries that are not stock actions are dropped as well.
  for (const auto action : {
           WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
           WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
           WEBKIT_CONTEXT_MENU_ACTION_STOP,
           WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
           WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
           WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
           WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
           WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
           WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
           WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
           WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
           WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
           WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN,
           WEBKIT_CONTEXT_MENU_ACTION_CUSTOM,
       }) {
    EXPECT_FALSE(contextMenuEntryRule(action).keep) << action;
  }
}

TEST(PageContextMenu, KeepsEditingSpellingAndCopyingInGerman) {
  // Each case pairs the entries put into the menu with the labels that must be left, in order,
  // after trimming.
  struct Case {
    const char* what;
    std::vector<Entry> offered;
    std::vector<std::string> shown;
  };
  // In the text field, ten entries go in and eight stay: the input method and Unicode entries at
  // the end are dropped. Spelling guesses keep their own text, since the label is the word to
  // insert, while the other kept entries get German labels. In the last case ten entries shrink to
  // three: the leading separator goes, the three between Copy and Select All become one, and the
  // trailing one goes along with Stop.
  const std::vector<Case> cases = {
      {"a text field",
       {{WEBKIT_CONTEXT_MENU_ACTION_CUT},
        {WEBKIT_CONTEXT_MENU_ACTION_COPY},
        {WEBKIT_CONTEXT_MENU_ACTION_PASTE},
        {WEBKIT_CONTEXT_MENU_ACTION_DELETE},
        {kSeparator},
        {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL},
        {kSeparator},
        {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI},
        {WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS},
        {WEBKIT_CONTEXT_MENU_ACTION_UNICODE}},
       {"Aus_schneiden", "_Kopieren", "E_infügen", "_Löschen", "--", "_Alles auswählen", "--",
        "_Emoji einfügen"}},
      {"a misspelt word",
       {{WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, "Angebot"},
        {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, "Angebote"},
        {kSeparator},
        {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING},
        {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING},
        {kSeparator},
        {WEBKIT_CONTEXT_MENU_ACTION_CUT}},
       {"Angebot", "Angebote", "--", "Rechtschreibung _ignorieren", "Rechtschreibung _hinzufügen",
        "--", "Aus_schneiden"}},
      {"a link",
       {{WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK},
        {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW},
        {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK},
        {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD}},
       {"Verweisziel _kopieren"}},
      // Separators left at an end or next to each other by dropped entries go too.
      {"selected text on the page",
       {{kSeparator},
        {WEBKIT_CONTEXT_MENU_ACTION_COPY},
        {kSeparator},
        {kSeparator},
        {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK},
        {WEBKIT_CONTEXT_MENU_ACTION_RELOAD},
        {kSeparator},
        {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL},
        {kSeparator},
        {WEBKIT_CONTEXT_MENU_ACTION_STOP}},
       {"_Kopieren", "--", "_Alles auswählen"}},
  };
  for (const Case& c : cases) {
    WebKitContextMenu* menu = menuOf(c.offered);
    // Trimming changes the menu in place and returns true while something is left to show, so the
    // labels are read from the same object afterwards.
    EXPECT_TRUE(trimPageContextMenu(menu)) << c.what;
    EXPECT_EQ(labelsOf(menu), c.shown) << c.what;
    g_object_unref(menu);
  }
}

TEST(PageContextMenu, AnEmptyPageAreaShowsNoMenu) {
  // What the engine offers on the page's background.
  WebKitContextMenu* menu = menuOf({{WEBKIT_CONTEXT_MENU_ACTION_GO_BACK},
                                    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD},
                                    {WEBKIT_CONTEXT_MENU_ACTION_STOP},
                                    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD},
                                    {kSeparator},
                                    {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT}});
  // Dropping the four navigation entries leaves the separator in first place, so it goes too and
  // one of six entries remains.
  EXPECT_TRUE(trimPageContextMenu(menu));
  EXPECT_EQ(labelsOf(menu), std::vector<std::string>{"Element _untersuchen"});
  g_object_unref(menu);

  // The same menu without the inspector entry, so nothing in it survives. The variable can be
  // reused because the first menu was released above.
  menu = menuOf({{WEBKIT_CONTEXT_MENU_ACTION_GO_BACK},
                 {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD},
                 {WEBKIT_CONTEXT_MENU_ACTION_STOP},
                 {WEBKIT_CONTEXT_MENU_ACTION_RELOAD}});
  // False tells the caller that there is no menu to show.
  EXPECT_FALSE(trimPageContextMenu(menu));
  // The entries must really be gone from the menu, not merely reported as unwanted by the return
  // value.
  EXPECT_EQ(webkit_context_menu_get_n_items(menu), 0u);
  g_object_unref(menu);
}

}  // namespace
}  // namespace rivo::shell
