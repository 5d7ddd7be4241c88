#pragma once
// Menus the page builds: a tree of nodes held by resource id, from which GTK menus are built each
// time they are shown (a popup) or changed (the window's menu bar). Main thread only.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image_resource.h"
#include "rivo/shell/app_handle.h"
#include "rivo/shell/modules/window_host.h"

namespace rivo::shell::modules {

class MenuNode final : public Resource, public std::enable_shared_from_this<MenuNode> {
 public:
  // "Menu", "Submenu", "MenuItem", "Check", "Icon" or "Predefined".
  std::string kind;
  std::string id;
  ResourceId rid = 0;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> accelerator;
  std::shared_ptr<ImageResource> icon;
  std::string predefined;                // "Separator", "Copy", "Quit", … for kind Predefined
  std::optional<std::uint32_t> handler;  // the page's channel for this node's clicks
  std::vector<std::shared_ptr<MenuNode>> children;  // Menu and Submenu
  MenuNode* parent = nullptr;

  bool holdsItems() const { return kind == "Menu" || kind == "Submenu"; }
  Json reference() const { return Json::array({rid, id, kind}); }
  // This node or the first one below it with `wanted` as its id.
  std::shared_ptr<MenuNode> find(const std::string& wanted);
  // Whether `node` is this node or lies below it (ids may repeat, so this compares identity).
  bool holds(const MenuNode* node) const;
};

// What a click on an item does, handed to the builder.
struct MenuActions {
  std::function<void(const std::shared_ptr<MenuNode>&)> clicked;
  GtkWindow* window = nullptr;       // for the window items (minimise, close, …)
  WebKitWebView* webView = nullptr;  // for the editing items (copy, paste, …)
};

// What the page's menus do in the window "main": a click sends the item's id on its channel.
MenuActions pageMenuActions(AppHandle& app, WindowHost& windows);

// A new GtkMenu (floating) or GtkMenuBar with the node's items.
GtkWidget* buildGtkMenu(const std::shared_ptr<MenuNode>& menu, const MenuActions& actions,
                        bool asBar);

// "CmdOrCtrl+Shift+S" as GTK writes it ("<Control><Shift>s"); nothing when it cannot be read.
std::optional<std::string> gtkAccelerator(const std::string& accelerator);

// The label of a predefined item in the interface's language; empty for a separator or an item
// this desktop has no use for (the macOS-only ones).
std::string predefinedLabel(const std::string& item);

}  // namespace rivo::shell::modules
