/*
 * Turns a tree of menu nodes into GTK widgets and carries clicks back to the nodes. buildGtkMenu()
 * walks the children, and buildItem() picks the widget and its handler for each and calls back
 * into buildGtkMenu() for submenus. The handlers reach their node through a weak reference and act
 * through a copy of the MenuActions given to the build. The widgets are a snapshot: apart from a
 * check mark the user toggles, widget and node do not follow each other, so a changed node shows
 * only after another build.
 */
#include "menu_node.h"

#include <cctype>
#include <map>

namespace rivo::shell::modules {
namespace {

// What a signal handler needs, allocated once per connected item and owned by the connection. The
// node reference is weak, so a widget still on screen does not keep a dropped node alive.
struct Click {
  std::weak_ptr<MenuNode> node;
  MenuActions actions;
};

void onActivate(GtkMenuItem* item, gpointer data) {
  auto* click = static_cast<Click*>(data);
  auto node = click->node.lock();
  // The node may be gone while its widget still exists; the click is then ignored.
  if (!node) return;
  // GTK has already toggled the item when this handler runs, so the state read here is the new
  // one. It is stored before the callback, so "is_checked" and the next build agree with what the
  // user sees.
  if (GTK_IS_CHECK_MENU_ITEM(item))
    node->checked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)) == TRUE;
  if (click->actions.clicked) click->actions.clicked(node);
}

void connectClick(GtkWidget* item, const std::shared_ptr<MenuNode>& node,
                  const MenuActions& actions) {
  // GLib calls the deleter when the connection goes away, at the latest with the item, so the
  // Click must not be freed anywhere else.
  g_signal_connect_data(
      item, "activate", G_CALLBACK(onActivate), new Click{node, actions},
      [](gpointer data, GClosure*) { delete static_cast<Click*>(data); }, GConnectFlags{});
}

// What a predefined item does on this desktop.
void runPredefined(const std::string& item, const MenuActions& actions) {
  WebKitWebView* view = actions.webView;
  static const std::map<std::string, const char*> kEditing = {
      {"Copy", WEBKIT_EDITING_COMMAND_COPY},   {"Cut", WEBKIT_EDITING_COMMAND_CUT},
      {"Paste", WEBKIT_EDITING_COMMAND_PASTE}, {"SelectAll", WEBKIT_EDITING_COMMAND_SELECT_ALL},
      {"Undo", WEBKIT_EDITING_COMMAND_UNDO},   {"Redo", WEBKIT_EDITING_COMMAND_REDO}};
  // Editing commands need only the web view and return here even without one; the window commands
  // below need only the window.
  if (const auto it = kEditing.find(item); it != kEditing.end()) {
    if (view != nullptr) webkit_web_view_execute_editing_command(view, it->second);
    return;
  }
  GtkWindow* window = actions.window;
  if (window == nullptr) return;
  if (item == "Minimize") gtk_window_iconify(window);
  // Works as a toggle: choosing it on a maximized window restores the window.
  if (item == "Maximize") {
    if (gtk_window_is_maximized(window)) {
      gtk_window_unmaximize(window);
    } else {
      gtk_window_maximize(window);
    }
  }
  if (item == "Fullscreen") gtk_window_fullscreen(window);
  if (item == "CloseWindow" || item == "Quit") gtk_window_close(window);
}

void onPredefined(GtkMenuItem*, gpointer data) {
  auto* click = static_cast<Click*>(data);
  if (auto node = click->node.lock()) runPredefined(node->predefined, click->actions);
}

// Builds the row shared by normal, check and predefined items: an optional icon, then the label
// with its shortcut. Connects no signal; the caller does that afterwards.
GtkWidget* labelledItem(const std::shared_ptr<MenuNode>& node, const std::string& text) {
  GtkWidget* item = node->kind == "Check" ? gtk_check_menu_item_new() : gtk_menu_item_new();
  // Setting a check item active emits "activate" when the state changes. It has to happen before
  // the caller connects the handler, or building a checked item would report a click to the page.
  if (node->kind == "Check")
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), node->checked);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  if (node->icon) {
    GdkPixbuf* pixbuf = node->icon->toPixbuf();
    // Always 16 by 16, whatever the proportions: a 64 by 32 icon is squeezed to a square.
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(pixbuf, 16, 16, GDK_INTERP_BILINEAR);
    gtk_container_add(GTK_CONTAINER(box), gtk_image_new_from_pixbuf(scaled));
    // The image widget holds its own reference to the scaled pixbuf, so both local references can
    // be dropped.
    g_object_unref(scaled);
    g_object_unref(pixbuf);
  }
  GtkWidget* label = gtk_accel_label_new(text.c_str());
  gtk_label_set_use_underline(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
  if (node->accelerator) {
    if (auto gtk = gtkAccelerator(*node->accelerator)) {
      guint key = 0;
      GdkModifierType mods{};
      gtk_accelerator_parse(gtk->c_str(), &key, &mods);
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, mods);
    }
  }
  gtk_box_pack_end(GTK_BOX(box), label, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(item), box);
  gtk_widget_set_sensitive(item, node->enabled);
  return item;
}

// Returns null for a predefined item with neither its own text nor a known label, such as "About"
// without text; buildGtkMenu() then leaves it out.
GtkWidget* buildItem(const std::shared_ptr<MenuNode>& node, const MenuActions& actions) {
  if (node->kind == "Predefined") {
    if (node->predefined == "Separator") return gtk_separator_menu_item_new();
    const std::string text = node->text.empty() ? predefinedLabel(node->predefined) : node->text;
    if (text.empty()) return nullptr;
    GtkWidget* item = labelledItem(node, text);
    g_signal_connect_data(
        item, "activate", G_CALLBACK(onPredefined), new Click{node, actions},
        [](gpointer data, GClosure*) { delete static_cast<Click*>(data); }, GConnectFlags{});
    return item;
  }
  GtkWidget* item = labelledItem(node, node->text);
  // A submenu gets no click handler, so opening it sends nothing to the page.
  if (node->kind == "Submenu") {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), buildGtkMenu(node, actions, false));
  } else {
    connectClick(item, node, actions);
  }
  return item;
}

}  // namespace

std::shared_ptr<MenuNode> MenuNode::find(const std::string& wanted) {
  if (id == wanted) return shared_from_this();
  for (const auto& child : children) {
    if (auto found = child->find(wanted)) return found;
  }
  return nullptr;
}

// Ends only because the tree has no loops, which the module ensures by calling this before it adds
// items.
bool MenuNode::holds(const MenuNode* node) const {
  if (node == this) return true;
  for (const auto& child : children) {
    if (child->holds(node)) return true;
  }
  return false;
}

GtkWidget* buildGtkMenu(const std::shared_ptr<MenuNode>& menu, const MenuActions& actions,
                        bool asBar) {
  GtkWidget* shell = asBar ? gtk_menu_bar_new() : gtk_menu_new();
  for (const auto& child : menu->children) {
    if (GtkWidget* item = buildItem(child, actions))
      gtk_menu_shell_append(GTK_MENU_SHELL(shell), item);
  }
  gtk_widget_show_all(shell);
  return shell;
}

std::optional<std::string> gtkAccelerator(const std::string& accelerator) {
  static const std::map<std::string, std::string> kModifiers = {
      {"cmdorctrl", "<Control>"}, {"commandorcontrol", "<Control>"},
      {"ctrl", "<Control>"},      {"control", "<Control>"},
      {"cmd", "<Control>"},       {"command", "<Control>"},
      {"shift", "<Shift>"},       {"alt", "<Alt>"},
      {"option", "<Alt>"},        {"super", "<Super>"},
      {"meta", "<Super>"}};
  std::string out;
  std::string part;
  std::vector<std::string> parts;
  // The added "+" flushes the last part, so "Ctrl+S" splits into "Ctrl" and "S". A "+" that
  // arrives while the part is empty is taken as a character, so "Ctrl++" gives "Ctrl" and "+".
  // Spaces are dropped, and an empty string yields no parts.
  for (const char c : accelerator + "+") {
    if (c == '+' && !part.empty()) {
      parts.push_back(part);
      part.clear();
    } else if (c != ' ') {
      part += c;
    }
  }
  if (parts.empty()) return std::nullopt;
  // All parts but the last must be known modifiers, in any case: "Cmd+Alt+K" becomes
  // "<Control><Alt>k", while "Foo+K" is rejected.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string lower;
    for (const char c : parts[i])
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto it = kModifiers.find(lower);
    if (it == kModifiers.end()) return std::nullopt;
    out += it->second;
  }
  std::string key = parts.back();
  // Only single characters are lowered. Longer key names such as "Escape" or "F5" stay as written,
  // because GTK's key names are case-sensitive.
  if (key.size() == 1) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  out += key;
  guint parsedKey = 0;
  GdkModifierType mods{};
  gtk_accelerator_parse(out.c_str(), &parsedKey, &mods);
  // GTK reports a key it does not know as 0.
  if (parsedKey == 0) return std::nullopt;
  return out;
}

std::string predefinedLabel(const std::string& item) {
  static const std::map<std::string, std::string> kLabels = {
      {"Copy", "_Kopieren"},       {"Cut", "_Ausschneiden"},
      {"Paste", "_Einfügen"},      {"SelectAll", "_Alles auswählen"},
      {"Undo", "_Rückgängig"},     {"Redo", "_Wiederholen"},
      {"Minimize", "_Minimieren"}, {"Maximize", "Ma_ximieren"},
      {"Fullscreen", "_Vollbild"}, {"CloseWindow", "Fenster _schließen"},
      {"Quit", "_Beenden"}};
  const auto it = kLabels.find(item);
  return it == kLabels.end() ? std::string() : it->second;
}

MenuActions pageMenuActions(AppHandle& app, WindowHost& windows) {
  MenuActions actions;
  actions.window = windows.window("main");
  actions.webView = windows.webView("main");
  // Captures the app by reference and is copied into each item's Click, so the app must outlive
  // the widgets. An item without a handler sends nothing.
  actions.clicked = [&app](const std::shared_ptr<MenuNode>& node) {
    if (node->handler) app.sendChannelMessage(*node->handler, Json(node->id));
  };
  return actions;
}

}  // namespace rivo::shell::modules
