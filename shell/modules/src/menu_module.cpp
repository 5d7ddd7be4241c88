// "menu": menus the page builds item by item and shows as the window's menu bar or as a popup.
// A click on an item sends the item's id on the channel the page gave when it created the item.
// Every command runs on the main thread: the menus are GTK's.
#include <algorithm>
#include <atomic>

#include "menu_node.h"
#include "module_factories.h"
#include "rivo/shell/ipc.h"

namespace rivo::shell::modules {
namespace {

using Node = std::shared_ptr<MenuNode>;

// The kinds that "new" accepts. The same strings end up in MenuNode::kind and are compared there
// by holdsItems() and by the widget builder, so a renamed or added kind has to be changed in all
// those places.
constexpr std::string_view kKinds[] = {"Menu",  "Submenu", "MenuItem",
                                       "Check", "Icon",    "Predefined"};

// Compares exactly and case-sensitively: "MenuItem" passes, "menuitem" does not.
bool isKind(const std::string& kind) {
  return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

// Keeps no list of the nodes it makes: they live in the app's resource table, and the page names
// one by its rid in each call. The module itself only remembers which node is the window's menu
// bar and the next number for a generated id.
class MenuModule final : public Plugin {
 public:
  explicit MenuModule(WindowHost& windows) : windows_(windows) {}

  std::string_view name() const override { return "menu"; }
  CommandThread threadOf(std::string_view) const override { return CommandThread::Main; }

  // Works in three stages: commands that need no existing node, then a check that the command is
  // known, then the lookup of the node by "rid". An unknown command yields nullopt before the
  // arguments are looked at, so it is not mistaken for a failed one.
  std::optional<CommandResult> invoke(AppHandle& app, std::string_view command,
                                      const Json& args) override {
    const CommandArgs read(command, args);
    if (command == "new") return create(app, read);
    if (command == "create_default") return createDefault(app);
    if (command == "set_as_windows_menu_for_nsapp" || command == "set_as_help_menu_for_nsapp")
      return CommandResult(Json(nullptr));  // the macOS application menu; nothing to do here
    // The commands that onNode() handles. Its last branch has no name test and takes whatever is
    // left, which is "set_icon", so a name added here needs its own branch before that one.
    static constexpr std::string_view kOnNode[] = {
        "append",     "prepend",     "insert",     "remove",          "remove_at",
        "items",      "get",         "popup",      "set_as_app_menu", "set_as_window_menu",
        "text",       "set_text",    "is_enabled", "set_enabled",     "set_accelerator",
        "is_checked", "set_checked", "set_icon"};
    if (std::find(std::begin(kOnNode), std::end(kOnNode), command) == std::end(kOnNode))
      return std::nullopt;
    auto rid = read.requireU32("rid");
    if (!rid) return CommandResult(Error{rid.error()});
    auto node = app.resources().require<MenuNode>(rid.value(), "menu or menu item");
    if (!node) return CommandResult(Error{node.error()});
    CommandResult result = onNode(app, command, read, node.value());
    // Commands that leave the tree as it was. The others count as changes by default, so a new
    // reading command missing from this list would only cause a needless rebuild of the menu bar.
    static constexpr std::string_view kReads[] = {"items", "get",        "popup",
                                                  "text",  "is_enabled", "is_checked"};
    const bool changed =
        std::find(std::begin(kReads), std::end(kReads), command) == std::end(kReads);
    // The bar's widgets are built from the nodes and do not follow them, so a successful change
    // has to rebuild the bar to become visible. This is also what first shows a menu after
    // "set_as_app_menu" or "set_as_window_menu".
    if (result && changed) refreshMenuBar(app);
    return result;
  }

 private:
  // Carries out one command on a node that has already been looked up. It only alters the tree or
  // reads from it; invoke() takes care of the menu bar afterwards.
  CommandResult onNode(AppHandle& app, std::string_view command, const CommandArgs& read,
                       const Node& node) {
    if (command == "append" || command == "prepend" || command == "insert")
      return addItems(app, command, read, node);
    if (command == "remove") {
      if (!node->holdsItems()) return Error{"a " + node->kind + " holds no items"};
      auto item = read.requireValue("item");
      if (!item) return Error{item.error()};
      auto child = nodeOf(app, item.value());
      if (!child) return Error{child.error()};
      auto& items = node->children;
      // Compares shared pointers, so it removes this very node and not others with the same id. If
      // the node was added several times, all its places go; if it is not a child, nothing changes
      // and the answer is still null.
      items.erase(std::remove(items.begin(), items.end(), child.value()), items.end());
      return Json(nullptr);
    }
    if (command == "remove_at") {
      auto position = read.requireU32("position");
      if (!position) return Error{position.error()};
      // A position past the end is answered with null and not with an error: in a menu of 3 items,
      // position 3 removes nothing.
      if (position.value() >= node->children.size()) return Json(nullptr);
      // Holds the node across the erase, which drops the menu's own reference, so that its [rid,
      // id, kind] can still be returned.
      Node removed = node->children[position.value()];
      node->children.erase(node->children.begin() + position.value());
      return removed->reference();
    }
    if (command == "items") {
      Json items = Json::array();
      // Lists the direct children only; the page asks a submenu for its own items by that
      // submenu's rid.
      for (const Node& child : node->children) items.push_back(child->reference());
      return items;
    }
    if (command == "get") {
      auto id = read.requireString("id");
      if (!id) return Error{id.error()};
      // Starts at the children, so a menu is never found by its own id. Each child is searched
      // with everything below it before the next one, and the first match wins when ids repeat.
      for (const Node& child : node->children) {
        if (Node found = child->find(id.value())) return found->reference();
      }
      return Json(nullptr);
    }
    if (command == "popup") return popup(app, read, node);
    if (command == "set_as_app_menu" || command == "set_as_window_menu") {
      if (node->kind != "Menu") return Error{"only a Menu can be a window's menu bar"};
      // This desktop has no menu bar of the application apart from its one window's.
      Json previous =
          windowMenu_ ? Json::array({windowMenu_->rid, windowMenu_->id}) : Json(nullptr);
      // The previous menu has to be read before this assignment, or the page would get the new one
      // back. The shared pointer keeps the tree alive for later rebuilds of the bar.
      windowMenu_ = node;
      return previous;
    }
    if (command == "text") return Json(node->text);
    if (command == "set_text") {
      auto text = read.requireString("text");
      if (!text) return Error{text.error()};
      node->text = text.value();
      return Json(nullptr);
    }
    if (command == "is_enabled") return Json(node->enabled);
    if (command == "set_enabled") {
      auto enabled = read.requireBool("enabled");
      if (!enabled) return Error{enabled.error()};
      node->enabled = enabled.value();
      return Json(nullptr);
    }
    if (command == "is_checked") return Json(node->checked);
    if (command == "set_checked") {
      if (node->kind != "Check") return Error{"a " + node->kind + " cannot be checked"};
      auto checked = read.requireBool("checked");
      if (!checked) return Error{checked.error()};
      node->checked = checked.value();
      return Json(nullptr);
    }
    if (command == "set_accelerator") {
      auto accelerator = read.optionalString("accelerator");
      if (!accelerator) return Error{accelerator.error()};
      // The conversion serves only as a check here. The node stores the page's own spelling, and
      // the builder converts it again when it draws the label. When no accelerator is given, the
      // stored one is cleared.
      if (accelerator.value() && !gtkAccelerator(*accelerator.value()))
        return Error{"unreadable accelerator " + *accelerator.value()};
      node->accelerator = accelerator.value();
      return Json(nullptr);
    }
    // set_icon
    auto icon = read.requireValue("icon");
    if (!icon) return Error{icon.error()};
    // An explicit null takes the icon away, while a missing "icon" is an error from requireValue
    // above.
    if (icon.value().is_null()) {
      node->icon = nullptr;
      return Json(nullptr);
    }
    auto image = imageArgument(app, icon.value());
    if (!image) return Error{image.error()};
    node->icon = image.value();
    return Json(nullptr);
  }

  // An item given as [rid, kind] (made before with "new"), or as the options of a new one.
  Result<Node> nodeOf(AppHandle& app, const Json& value) {
    // The number must be unsigned and the array exactly two long. The second element is not
    // compared with the node's real kind. The node returned is the registered one itself, so later
    // changes to it reach every menu that contains it.
    if (value.is_array() && value.size() == 2 && value[0].is_number_unsigned()) {
      auto node = app.resources().require<MenuNode>(value[0].get<ResourceId>(), "menu item");
      if (!node) return Error{node.error()};
      return node.value();
    }
    if (value.is_object()) return fromOptions(app, inferredKind(value), value, std::nullopt);
    return Error{invalidTypeText(value, "a menu item: [rid, kind] or its options")};
  }

  // Only the presence of a key counts, not its value, and the order of the tests decides when
  // several are there. {"text": "Bold", "checked": false} becomes a "Check", and {"items": [],
  // "icon": 4} becomes a "Submenu" because "items" is tested first.
  static std::string inferredKind(const Json& options) {
    if (options.contains("items")) return "Submenu";
    if (options.contains("item")) return "Predefined";
    if (options.contains("checked")) return "Check";
    if (options.contains("icon")) return "Icon";
    return "MenuItem";
  }

  // Builds a node and, through nodeOf(), the items nested in its options. Nested items given as
  // options get no handler, because only "new" passes one in.
  Result<Node> fromOptions(AppHandle& app, const std::string& kind, const Json& options,
                           std::optional<std::uint32_t> handler) {
    auto node = std::make_shared<MenuNode>();
    node->kind = kind;
    node->handler = handler;
    const CommandArgs read("new", options);
    auto id = read.optionalString("id");
    if (!id) return Error{id.error()};
    // The argument of value_or is evaluated even when the page gave an id, so the counter advances
    // for each node. If the first node is called "a" and the second has no id, the second becomes
    // "menu-2".
    node->id = id.value().value_or("menu-" + std::to_string(nextId_++));
    auto text = read.optionalString("text");
    if (!text) return Error{text.error()};
    node->text = text.value().value_or("");
    if (options.contains("enabled")) {
      auto enabled = read.requireBool("enabled");
      if (!enabled) return Error{enabled.error()};
      node->enabled = enabled.value();
    }
    if (options.contains("checked")) {
      auto checked = read.requireBool("checked");
      if (!checked) return Error{checked.error()};
      node->checked = checked.value();
    }
    auto accelerator = read.optionalString("accelerator");
    if (!accelerator) return Error{accelerator.error()};
    node->accelerator = accelerator.value();
    if (options.contains("icon") && !options["icon"].is_null()) {
      auto image = imageArgument(app, options["icon"]);
      if (!image) return Error{image.error()};
      node->icon = image.value();
    }
    if (kind == "Predefined") {
      const Json item = options.value("item", Json());
      // "Separator", or {"About": {...}} for the items that take options.
      if (item.is_string()) node->predefined = item.get<std::string>();
      // Takes the first key as the item's name, so {"About": {...}} gives "About"; the options
      // under the key are not read.
      if (item.is_object() && !item.empty()) node->predefined = item.begin().key();
      if (node->predefined.empty()) return Error{"a predefined item needs \"item\""};
    }
    if (options.contains("items")) {
      if (!node->holdsItems()) return Error{"a " + kind + " holds no items"};
      if (!options["items"].is_array())
        return Error{read.invalidArgs("items", invalidTypeText(options["items"], "a sequence"))};
      for (const Json& value : options["items"]) {
        // Needs no check for cycles, unlike addItems(): this node has no rid yet, so none of the
        // listed items can refer to it or contain it.
        auto child = nodeOf(app, value);
        if (!child) return Error{child.error()};
        node->children.push_back(child.value());
      }
    }
    // Registered last, so a node whose own options are faulty never gets a rid. The rid is copied
    // into the node because reference() reports it to the page.
    node->rid = app.resources().add(node);
    return node;
  }

  // Makes a single node of a named kind and answers with [rid, id], which the page needs to
  // address it later and to recognise its clicks.
  CommandResult create(AppHandle& app, const CommandArgs& read) {
    auto kind = read.requireString("kind");
    if (!kind) return Error{kind.error()};
    if (!isKind(kind.value())) return Error{"unknown menu kind " + kind.value()};
    auto options = read.requireValue("options");
    // Missing options, or options that are not an object, count as an empty object, which gives an
    // enabled node with no text and a generated id.
    const Json given = options && options.value().is_object() ? options.value() : Json::object();
    std::optional<std::uint32_t> handler;
    // A missing or null handler means an item without a channel; a value that is there but cannot
    // be read as a channel fails the whole command.
    if (auto channel = read.requireValue("handler"); channel && !channel.value().is_null()) {
      auto id = ipc::channelIdFromArg(channel.value());
      if (!id) return Error{read.invalidArgs("handler", id.error())};
      handler = id.value();
    }
    auto node = fromOptions(app, kind.value(), given, handler);
    if (!node) return Error{node.error()};
    return Json::array({node.value()->rid, node.value()->id});
  }

  // Describes the menu as options and sends it through fromOptions(), where inferredKind() turns
  // the entries with "items" into submenus and those with "item" into predefined items. It only
  // creates the tree; the page still has to set it as a menu bar.
  CommandResult createDefault(AppHandle& app) {
    const auto predefined = [](const char* item) { return Json{{"item", item}}; };
    const Json options = {
        {"items",
         Json::array({Json{{"text", app.context().appConfig.productName},
                           {"items", Json::array({predefined("CloseWindow"), predefined("Quit")})}},
                      Json{{"text", "_Bearbeiten"},
                           {"items", Json::array({predefined("Undo"), predefined("Redo"),
                                                  predefined("Separator"), predefined("Cut"),
                                                  predefined("Copy"), predefined("Paste"),
                                                  predefined("SelectAll")})}},
                      Json{{"text", "_Fenster"},
                           {"items", Json::array({predefined("Minimize"), predefined("Maximize"),
                                                  predefined("Fullscreen")})}}})}};
    auto node = fromOptions(app, "Menu", options, std::nullopt);
    if (!node) return Error{node.error()};
    return Json::array({node.value()->rid, node.value()->id});
  }

  // Collects all the items first and inserts them in one step, so an error in one of them leaves
  // the menu's children as they were.
  CommandResult addItems(AppHandle& app, std::string_view command, const CommandArgs& read,
                         const Node& node) {
    if (!node->holdsItems()) return Error{"a " + node->kind + " holds no items"};
    auto items = read.requireValue("items");
    if (!items) return Error{items.error()};
    // One item ([rid, kind] or options) or a list of them; an empty list adds nothing.
    const Json& given = items.value();
    // Tells a single reference from a list by its first element: [7, "MenuItem"] begins with a
    // number and is one item, while [[7, "MenuItem"], {"text": "New"}] is a list of two.
    const bool oneItem = !given.is_array() || (!given.empty() && given[0].is_number());
    const Json list = oneItem ? Json::array({given}) : given;
    std::vector<Node> added;
    for (const Json& value : list) {
      auto child = nodeOf(app, value);
      if (!child) return Error{child.error()};
      // Refuses an item that is this menu or has it somewhere below. With such a loop in the tree,
      // find(), holds() and buildGtkMenu() would recurse without end.
      if (child.value()->holds(node.get())) return Error{"a menu cannot hold itself"};
      added.push_back(child.value());
    }
    std::size_t at = command == "prepend" ? 0 : node->children.size();
    if (command == "insert") {
      auto position = read.requireU32("position");
      if (!position) return Error{position.error()};
      // Clamps to the end: position 9 in a menu of 3 items inserts at 3. The given items keep
      // their order, also with "prepend".
      at = std::min<std::size_t>(position.value(), node->children.size());
    }
    node->children.insert(node->children.begin() + static_cast<std::ptrdiff_t>(at), added.begin(),
                          added.end());
    return Json(nullptr);
  }

  // Fetched anew for each build, because the result holds plain pointers to the window and its web
  // view.
  MenuActions actionsFor(AppHandle& app) { return pageMenuActions(app, windows_); }

  // Builds a fresh GTK menu for this one showing. The command answers as soon as the menu is up; a
  // later choice reaches the page through the item's channel.
  CommandResult popup(AppHandle& app, const CommandArgs& read, const Node& node) {
    if (!node->holdsItems()) return Error{"a " + node->kind + " cannot pop up"};
    auto label = read.optionalString("window");
    if (!label) return Error{label.error()};
    GtkWindow* window = windows_.window(label.value().value_or("main"));
    if (window == nullptr) return Error{"window not found"};
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    // A GTK window has no GdkWindow before it is realized, and without one there is nothing to
    // place the menu against.
    if (surface == nullptr) return Error{"the window is not shown"};
    // Where: {"Logical": {x, y}} or {"Physical": {x, y}} inside the window, else the pointer.
    GdkRectangle at{0, 0, 1, 1};
    const Json where = read.requireValue("at").ok() ? read.requireValue("at").value() : Json();
    if (where.is_object() && !where.empty()) {
      const Json& point = where.begin().value();
      // GTK counts in logical pixels, so physical ones are divided by the scale factor: x = 300 at
      // a factor of 2 becomes 150. A key other than "Physical" is taken as logical.
      const double scale =
          where.begin().key() == "Physical" ? gtk_widget_get_scale_factor(GTK_WIDGET(window)) : 1;
      at.x = static_cast<int>(point.value("x", 0.0) / scale);
      at.y = static_cast<int>(point.value("y", 0.0) / scale);
    } else {
      GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(surface));
      gdk_window_get_device_position(surface, gdk_seat_get_pointer(seat), &at.x, &at.y, nullptr);
    }
    GtkWidget* menu = buildGtkMenu(node, actionsFor(app), false);
    // Turns the floating reference into one held here, which the idle callback below gives back.
    g_object_ref_sink(menu);
    gtk_menu_attach_to_widget(GTK_MENU(menu), GTK_WIDGET(window), nullptr);
    // Let go of the menu once it closed (after its item's activate ran).
    g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell* shell, gpointer) {
                       // GTK emits "deactivate" before the chosen item's "activate", so releasing
                       // the menu directly in this handler would destroy the item while its click
                       // is still to come. The idle callback runs once control is back in the main
                       // loop.
                       g_idle_add(
                           [](gpointer widget) -> gboolean {
                             gtk_menu_detach(GTK_MENU(widget));
                             g_object_unref(widget);
                             return G_SOURCE_REMOVE;
                           },
                           shell);
                     }),
                     nullptr);
    gtk_menu_popup_at_rect(GTK_MENU(menu), surface, &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
    return Json(nullptr);
  }

  // Builds the whole bar again instead of patching single items, and does so after a change to any
  // node, whether or not it belongs to the bar. Does nothing until the page has set a menu.
  void refreshMenuBar(AppHandle& app) {
    if (!windowMenu_) return;
    windows_.setMenuBar("main", buildGtkMenu(windowMenu_, actionsFor(app), true));
  }

  // Held by reference, so the window host must outlive this module.
  WindowHost& windows_;
  // Null until the page sets a menu bar for the first time.
  Node windowMenu_;
  std::atomic<std::uint32_t> nextId_{1};
};

}  // namespace

std::unique_ptr<Plugin> makeMenuModule(WindowHost& windows) {
  return std::make_unique<MenuModule>(windows);
}

}  // namespace rivo::shell::modules
