// "tray": icons in the desktop's status area, through its StatusNotifier service (libayatana-
// appindicator). An icon shows a menu of the menu module; a click on one of its items sends the
// item's id on the item's channel, as in every other menu. Every command runs on the main thread:
// the indicator and its menu are GTK's.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>
#include <libayatana-appindicator/app-indicator.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "image_resource.h"
#include "menu_node.h"
#include "module_factories.h"

namespace rivo::shell::modules {
namespace {

namespace fs = std::filesystem;

// The icon's pixels live in PNG files of a private folder, because the StatusNotifier host reads
// an icon by name from a theme folder. Each change gets a new file name, so hosts that cache by
// name show the new picture.
class TrayIcon final : public Resource {
 public:
  TrayIcon(std::string id, std::uint32_t serial, fs::path folder)
      : id_(std::move(id)), serial_(serial), folder_(std::move(folder)) {
    indicator_ = app_indicator_new(id_.c_str(), "", APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    app_indicator_set_icon_theme_path(indicator_, folder_.c_str());
  }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  ~TrayIcon() override {
    // Passive first, so that hosts drop the item before its object leaves the bus.
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(indicator_);
    if (menu_ != nullptr) g_object_unref(menu_);
    removeIconFile();
  }

  const std::string& id() const { return id_; }

  Status setIcon(const ImageResource& image) {
    const std::string name = nextIconName();
    const fs::path file = folder_ / (name + ".png");
    GdkPixbuf* pixbuf = image.toPixbuf();
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr) == TRUE;
    g_object_unref(pixbuf);
    if (!saved) {
      std::string why = error != nullptr ? error->message : "unknown error";
      g_clear_error(&error);
      return Error{"the tray icon cannot be written: " + why};
    }
    app_indicator_set_icon_full(indicator_, name.c_str(), tooltip_.c_str());
    removeIconFile();
    iconFile_ = file;
    return okStatus();
  }

  // Moves the icon's file to `folder` (the page's temp-folder choice). The shown icon stays: its
  // file moves under a new name, which the host then reads from the new folder.
  Status setFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return Error{"the tray's folder cannot be made: " + error.message()};
    if (iconFile_.empty()) {
      folder_ = folder;
      app_indicator_set_icon_theme_path(indicator_, folder_.c_str());
      return okStatus();
    }
    const std::string name = nextIconName();
    const fs::path moved = folder / (name + ".png");
    fs::rename(iconFile_, moved, error);
    if (error) {  // another file system: copy, then drop the old file
      error.clear();
      fs::copy_file(iconFile_, moved, fs::copy_options::overwrite_existing, error);
      if (error) return Error{"the tray icon cannot be moved: " + error.message()};
      removeIconFile();
    }
    iconFile_ = moved;
    folder_ = folder;
    app_indicator_set_icon_theme_path(indicator_, folder_.c_str());
    app_indicator_set_icon_full(indicator_, name.c_str(), tooltip_.c_str());
    return okStatus();
  }

  // A new GTK menu built from `node` (or an empty one), shown from now on.
  void setMenu(const std::shared_ptr<MenuNode>& node, const MenuActions& actions) {
    GtkWidget* menu = node ? buildGtkMenu(node, actions, false) : gtk_menu_new();
    g_object_ref_sink(menu);
    gtk_widget_show_all(menu);
    app_indicator_set_menu(indicator_, GTK_MENU(menu));
    if (menu_ != nullptr) g_object_unref(menu_);
    menu_ = menu;
  }

  // The StatusNotifier item has no tooltip of its own here; its title is what hosts show instead.
  void setTooltip(const std::string& text) {
    tooltip_ = text;
    app_indicator_set_title(indicator_, text.c_str());
  }
  // The text beside the icon.
  void setTitle(const std::string& text) {
    app_indicator_set_label(indicator_, text.c_str(), text.c_str());
  }
  void setVisible(bool visible) {
    app_indicator_set_status(indicator_,
                             visible ? APP_INDICATOR_STATUS_ACTIVE : APP_INDICATOR_STATUS_PASSIVE);
  }

 private:
  std::string nextIconName() {
    return "tray-" + std::to_string(serial_) + "-" + std::to_string(++iconCount_);
  }

  void removeIconFile() {
    if (iconFile_.empty()) return;
    std::error_code ignored;
    fs::remove(iconFile_, ignored);
    iconFile_.clear();
  }

  std::string id_;
  std::uint32_t serial_;  // names the icon's files (the page's id may hold any character)
  fs::path folder_;
  AppIndicator* indicator_ = nullptr;
  GtkWidget* menu_ = nullptr;
  std::string tooltip_;
  fs::path iconFile_;
  unsigned iconCount_ = 0;
};

class TrayModule final : public Plugin {
 public:
  explicit TrayModule(WindowHost& windows) : windows_(windows) {}

  std::string_view name() const override { return "tray"; }
  CommandThread threadOf(std::string_view) const override { return CommandThread::Main; }

  std::optional<CommandResult> invoke(AppHandle& app, std::string_view command,
                                      const Json& args) override {
    const CommandArgs read(command, args);
    if (command == "new") return create(app, read);
    if (command == "get_by_id" || command == "remove_by_id") {
      auto id = read.requireString("id");
      if (!id) return CommandResult(Error{id.error()});
      const auto found = byId_.find(id.value());
      const bool open = found != byId_.end() && app.resources().get<TrayIcon>(found->second);
      if (command == "get_by_id") return CommandResult(open ? Json(found->second) : Json(nullptr));
      if (open) app.resources().close(found->second);
      if (found != byId_.end()) byId_.erase(found);
      return CommandResult(Json(nullptr));
    }
    static constexpr std::string_view kOnIcon[] = {"set_icon",
                                                   "set_menu",
                                                   "set_tooltip",
                                                   "set_title",
                                                   "set_visible",
                                                   "set_temp_dir_path",
                                                   "set_icon_as_template",
                                                   "set_icon_with_as_template",
                                                   "set_show_menu_on_left_click"};
    if (std::find(std::begin(kOnIcon), std::end(kOnIcon), command) == std::end(kOnIcon))
      return std::nullopt;
    auto rid = read.requireU32("rid");
    if (!rid) return CommandResult(Error{rid.error()});
    auto tray = app.resources().require<TrayIcon>(rid.value(), "tray icon");
    if (!tray) return CommandResult(Error{tray.error()});
    return onIcon(app, command, read, *tray.value());
  }

 private:
  CommandResult onIcon(AppHandle& app, std::string_view command, const CommandArgs& read,
                       TrayIcon& tray) {
    if (command == "set_icon" || command == "set_icon_with_as_template")
      return iconFrom(app, tray, read.requireValue("icon"));
    if (command == "set_menu") return menuFrom(app, tray, read.requireValue("menu"));
    if (command == "set_tooltip" || command == "set_title") {
      auto text = read.optionalString(command == "set_tooltip" ? "tooltip" : "title");
      if (!text) return Error{text.error()};
      if (command == "set_tooltip") {
        tray.setTooltip(text.value().value_or(""));
      } else {
        tray.setTitle(text.value().value_or(""));
      }
      return Json(nullptr);
    }
    if (command == "set_visible") {
      auto visible = read.requireBool("visible");
      if (!visible) return Error{visible.error()};
      tray.setVisible(visible.value());
      return Json(nullptr);
    }
    if (command == "set_temp_dir_path") {
      auto path = read.optionalString("path");
      if (!path) return Error{path.error()};
      if (!path.value()) return Json(nullptr);
      if (auto moved = tray.setFolder(*path.value()); !moved) return Error{moved.error()};
      return Json(nullptr);
    }
    // set_icon_as_template, set_show_menu_on_left_click: the StatusNotifier host decides both
    // (the menu opens on every click; icons are never templates). The arguments are still read.
    auto flag = read.requireBool(command == "set_icon_as_template" ? "asTemplate" : "onLeft");
    if (!flag) return Error{flag.error()};
    return Json(nullptr);
  }

  static CommandResult iconFrom(AppHandle& app, TrayIcon& tray, Result<Json> value) {
    if (!value) return Error{value.error()};
    if (value.value().is_null()) return defaultIcon(app, tray);
    auto image = imageArgument(app, value.value());
    if (!image) return Error{image.error()};
    if (auto set = tray.setIcon(*image.value()); !set) return Error{set.error()};
    return Json(nullptr);
  }

  // Without an icon of its own the tray shows the application's window icon.
  static CommandResult defaultIcon(AppHandle& app, TrayIcon& tray) {
    const auto& icon = app.context().defaultWindowIcon;
    if (!icon) return Json(nullptr);
    auto image = ImageResource::fromRgba(icon->rgba, icon->width, icon->height);
    if (!image) return Error{image.error()};
    if (auto set = tray.setIcon(*image.value()); !set) return Error{set.error()};
    return Json(nullptr);
  }

  CommandResult menuFrom(AppHandle& app, TrayIcon& tray, Result<Json> value) {
    if (!value) return Error{value.error()};
    const Json& menu = value.value();
    if (menu.is_null()) {
      tray.setMenu(nullptr, actionsFor(app));
      return Json(nullptr);
    }
    // [rid, kind] of a Menu or Submenu made with the menu module.
    if (!menu.is_array() || menu.empty() || !menu[0].is_number_unsigned())
      return Error{invalidTypeText(menu, "a menu: [rid, kind]")};
    auto node = app.resources().require<MenuNode>(menu[0].get<ResourceId>(), "menu");
    if (!node) return Error{node.error()};
    if (!node.value()->holdsItems()) return Error{"a " + node.value()->kind + " is not a menu"};
    tray.setMenu(node.value(), actionsFor(app));
    return Json(nullptr);
  }

  MenuActions actionsFor(AppHandle& app) { return pageMenuActions(app, windows_); }

  // The private folder of the icon files: <runtime folder>/<identifier>-tray, mode 0700.
  static Result<fs::path> defaultFolder(AppHandle& app) {
    const fs::path folder =
        fs::path(g_get_user_runtime_dir()) / (app.context().appConfig.identifier + "-tray");
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
      return Error{"the tray's folder cannot be made: " + folder.string()};
    return folder;
  }

  // options: id, icon, menu, tooltip, title, tempDirPath, iconAsTemplate, menuOnLeftClick.
  CommandResult create(AppHandle& app, const CommandArgs& read) {
    auto given = read.requireValue("options");
    const Json options = given && given.value().is_object() ? given.value() : Json::object();
    const CommandArgs option("new", options);
    auto id = option.optionalString("id");
    if (!id) return Error{id.error()};
    const std::string trayId = id.value().value_or("tray-" + std::to_string(nextId_++));
    if (const auto it = byId_.find(trayId);
        it != byId_.end() && app.resources().get<TrayIcon>(it->second))
      return Error{"a tray icon with id " + trayId + " exists already"};
    auto folder = defaultFolder(app);
    if (!folder) return Error{folder.error()};
    auto tempDir = option.optionalString("tempDirPath");
    if (!tempDir) return Error{tempDir.error()};

    auto tray = std::make_shared<TrayIcon>(trayId, nextSerial_++, folder.value());
    if (tempDir.value()) {
      if (auto moved = tray->setFolder(*tempDir.value()); !moved) return Error{moved.error()};
    }
    auto tooltip = option.optionalString("tooltip");
    if (!tooltip) return Error{tooltip.error()};
    tray->setTooltip(tooltip.value().value_or(app.context().appConfig.productName));
    auto title = option.optionalString("title");
    if (!title) return Error{title.error()};
    if (title.value()) tray->setTitle(*title.value());
    auto icon = iconFrom(app, *tray, Result<Json>(options.value("icon", Json())));
    if (!icon) return Error{icon.error()};
    auto menu = menuFrom(app, *tray, Result<Json>(options.value("menu", Json())));
    if (!menu) return Error{menu.error()};
    tray->setVisible(true);
    const ResourceId kept = app.resources().add(tray);
    byId_[trayId] = kept;
    return Json::array({kept, trayId});
  }

  WindowHost& windows_;
  std::map<std::string, ResourceId> byId_;
  std::uint32_t nextId_ = 1;
  std::uint32_t nextSerial_ = 1;
};

}  // namespace

std::unique_ptr<Plugin> makeTrayModule(WindowHost& windows) {
  return std::make_unique<TrayModule>(windows);
}

}  // namespace rivo::shell::modules
