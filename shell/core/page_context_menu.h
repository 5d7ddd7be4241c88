#pragma once
// The page's context menu. The engine's own menu offers back, forward, stop and reload, and opens
// or downloads links and media: each of them leaves or reloads the app and loses what the user
// typed. What stays is editing, spelling and copying, labelled in the interface's language.
#include <webkit2/webkit2.h>

#include <string_view>

namespace rivo::shell {

struct ContextMenuEntryRule {
  bool keep = false;
  // The German label; empty keeps the engine's own (a spelling guess is the word itself).
  std::string_view label;
};

// What becomes of the engine's entry for `action`. Entries the engine may add in later versions
// are dropped until they are known here.
ContextMenuEntryRule contextMenuEntryRule(WebKitContextMenuAction action);

// Applies the rules to `menu` in place and removes separators left at either end or next to each
// other. False when nothing is left, so that no empty menu is shown.
bool trimPageContextMenu(WebKitContextMenu* menu);

// Connects the trimming to the view's "context-menu" signal.
void trimContextMenusOf(WebKitWebView* view);

}  // namespace rivo::shell
