// UrlOpener over GIO: the desktop's default handlers for URLs, the file manager's D-Bus interface
// for showing items. Programs are started with argument vectors, never through a shell, and with
// the user's own language setting (not the one the application gave itself).
#include <gio/gio.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "rivo/platform/ui_language.h"
#include "rivo/platform/url_opener.h"

namespace rivo::platform {
namespace {

struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
struct ObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct CharDeleter {
  void operator()(gchar* text) const { g_free(text); }
};
struct VariantDeleter {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;
using CharPtr = std::unique_ptr<gchar, CharDeleter>;

// Takes ownership of `raw`, which must not be null; the message is copied into the Error before
// the GError is freed.
Error errorText(GError* raw) {
  ErrorPtr error(raw);
  return Error{error->message ? error->message : "unknown error"};
}

Status launchDefault(const std::string& uri) {
  std::unique_ptr<GAppLaunchContext, ObjectDeleter> context(g_app_launch_context_new());
  // The launch context starts from this process's environment, where LANGUAGE may have been
  // changed. The user's value is put back, or the variable removed if there was none; an unchanged
  // LANGUAGE is left alone.
  if (const UserLanguage user = userLanguage(); user.changed) {
    if (user.value) {
      g_app_launch_context_setenv(context.get(), "LANGUAGE", user.value->c_str());
    } else {
      g_app_launch_context_unsetenv(context.get(), "LANGUAGE");
    }
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), context.get(), &error))
    return errorText(error);
  return okStatus();
}

// GLib escapes the characters a URI cannot hold and refuses a relative path, so callers pass
// absolute ones.
Result<std::string> fileUri(const std::string& path) {
  GError* error = nullptr;
  CharPtr uri(g_filename_to_uri(path.c_str(), nullptr, &error));
  if (!uri) return errorText(error);
  return std::string(uri.get());
}

Status showItemsOverDbus(const std::vector<std::string>& uris) {
  GError* error = nullptr;
  std::unique_ptr<GDBusConnection, ObjectDeleter> bus(
      g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) return errorText(error);
  // The builder lives on the stack and is consumed by g_variant_new below, so no return may come
  // between its init and that call. The call in turn takes over the floating parameters. It waits
  // at most 10000 ms for the file manager.
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
  for (const auto& uri : uris) g_variant_builder_add(&builder, "s", uri.c_str());
  std::unique_ptr<GVariant, VariantDeleter> reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &builder, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error));
  if (!reply) return errorText(error);
  return okStatus();
}

class DesktopUrlOpener final : public UrlOpener {
 public:
  Status openUrl(const std::string& url, const std::optional<std::string>& with) override {
    if (!with) return launchDefault(url);
    const char* argv[] = {with->c_str(), url.c_str(), nullptr};
    std::vector<std::string> environment = userEnvironment();
    std::vector<gchar*> envp;
    // `envp` holds pointers into the strings of `environment`, so that vector must stay alive and
    // unmodified until the spawn returns. The extra slot is for the terminating null.
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    GError* error = nullptr;
    // Success means only that the program was started; its exit status is not observed. A bare
    // program name is looked up in PATH, and the URL stays one argument whatever characters it
    // has.
    if (!g_spawn_async(nullptr, const_cast<gchar**>(argv), envp.data(), G_SPAWN_SEARCH_PATH,
                       nullptr, nullptr, nullptr, &error)) {
      return errorText(error);
    }
    return okStatus();
  }

  // Every path is checked and converted before anything is shown, so one relative path fails the
  // whole call with nothing opened. An empty list succeeds without contacting the bus.
  Status revealItems(const std::vector<std::string>& paths) override {
    if (paths.empty()) return okStatus();
    std::vector<std::string> uris;
    for (const auto& path : paths) {
      if (!g_path_is_absolute(path.c_str())) return Error{"path is not absolute: " + path};
      auto uri = fileUri(path);
      if (!uri) return Error{uri.error()};
      uris.push_back(std::move(uri).value());
    }
    // Any error here, a timeout included, leads to the folder fallback, and its text is dropped.
    auto shown = showItemsOverDbus(uris);
    if (shown) return shown;
    // No file manager service: open each item's folder instead.
    std::set<std::string> folders;
    // The set opens each folder once: "/a/x" and "/a/y" both yield "/a".
    for (const auto& path : paths) {
      CharPtr dir(g_path_get_dirname(path.c_str()));
      folders.insert(dir.get());
    }
    // The first failure ends the loop; folders launched before it stay open.
    for (const auto& folder : folders) {
      auto uri = fileUri(folder);
      if (!uri) return Error{uri.error()};
      auto opened = launchDefault(uri.value());
      if (!opened) return opened;
    }
    return okStatus();
  }
};

}  // namespace

std::unique_ptr<UrlOpener> makeDesktopUrlOpener() {
  return std::make_unique<DesktopUrlOpener>();
}

}  // namespace rivo::platform
