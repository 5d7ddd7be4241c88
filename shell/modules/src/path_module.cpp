// "path": the standard folders (the desktop's, through GLib) and the pure path helpers.
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "module_factories.h"
#include "path_text.h"
#include "rivo/platform/xdg_dirs.h"
#include "rivo/shell/command_args.h"

namespace rivo::shell::modules {
namespace {

namespace fs = std::filesystem;
using platform::UserDir;

// The page names a folder by its number in the shell's folder list.
enum class BaseDirectory : std::uint32_t {
  // The page sends these numbers, so order matters: they run without gaps from 1 to Template = 23,
  // and an entry inserted in the middle would shift the meaning of every number after it.
  Audio = 1,
  Cache,
  Config,
  Data,
  LocalData,
  Document,
  Download,
  Picture,
  Public,
  Video,
  Resource,
  Temp,
  AppConfig,
  AppData,
  AppLocalData,
  AppCache,
  AppLog,
  Desktop,
  Executable,
  Font,
  Home,
  Runtime,
  // Stays last, because resolveDirectory takes it as the upper bound of the valid numbers.
  Template,
};

// Reads the link the kernel keeps to the running binary, so starting the program through a symlink
// still gives the real file's folder. A link that cannot be read gives no folder.
std::optional<fs::path> executableFolder() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self.parent_path();
}

// Passes a missing base on, which lets calls nest without a check between them. The child has to
// be relative: the path operator `/` drops the base when the right side is absolute.
std::optional<fs::path> under(const std::optional<fs::path>& base, const fs::path& child) {
  if (!base) return std::nullopt;
  return *base / child;
}

// Maps a folder number to its path, or to nothing when the platform knows none. The identifier
// matters only to the App... entries, which are subfolders of the shared ones.
std::optional<fs::path> folderOf(BaseDirectory dir, const std::string& identifier) {
  switch (dir) {
    case BaseDirectory::Audio:
      return platform::userDir(UserDir::Music);
    case BaseDirectory::Cache:
      return platform::cacheHome();
    case BaseDirectory::Config:
      return platform::configHome();
    // Data and LocalData name one folder here, as do AppData and AppLocalData below.
    case BaseDirectory::Data:
    case BaseDirectory::LocalData:
      return platform::dataHome();
    case BaseDirectory::Document:
      return platform::userDir(UserDir::Documents);
    case BaseDirectory::Download:
      return platform::downloadsDir();
    case BaseDirectory::Picture:
      return platform::userDir(UserDir::Pictures);
    case BaseDirectory::Public:
      return platform::userDir(UserDir::PublicShare);
    case BaseDirectory::Video:
      return platform::userDir(UserDir::Videos);
    case BaseDirectory::Resource:
      // The page is compiled into the executable; the folder beside it holds nothing else.
      return executableFolder();
    case BaseDirectory::Temp:
      return platform::tempDir();
    case BaseDirectory::AppConfig:
      return under(platform::configHome(), identifier);
    case BaseDirectory::AppData:
    case BaseDirectory::AppLocalData:
      return under(platform::dataHome(), identifier);
    case BaseDirectory::AppCache:
      return under(platform::cacheHome(), identifier);
    case BaseDirectory::AppLog:
      // With a data folder of /home/u/.local/share and the identifier org.example.app this gives
      // /home/u/.local/share/org.example.app/logs.
      return under(under(platform::dataHome(), identifier), "logs");
    case BaseDirectory::Desktop:
      return platform::userDir(UserDir::Desktop);
    case BaseDirectory::Executable:
      // The variable counts only when it holds an absolute path; unset, empty or relative, it
      // gives way to .local/bin in the home folder.
      if (const char* bin = std::getenv("XDG_BIN_HOME"); bin != nullptr && *bin == '/')
        return fs::path(bin);
      return under(platform::homeDir(), ".local/bin");
    case BaseDirectory::Font:
      return under(platform::dataHome(), "fonts");
    case BaseDirectory::Home:
      return platform::homeDir();
    case BaseDirectory::Runtime:
      return platform::runtimeDir();
    case BaseDirectory::Template:
      return platform::userDir(UserDir::Templates);
  }
  // Reached only by a value that is no enumerator, which resolveDirectory turns away beforehand.
  return std::nullopt;
}

// The error_code overload keeps a deleted working folder from throwing; "/" then still gives
// resolve an absolute start.
std::string currentFolder() {
  std::error_code error;
  const fs::path cwd = fs::current_path(error);
  return error ? std::string("/") : cwd.string();
}

// Keeps no state between calls: each command reads its arguments, runs a text helper or a folder
// lookup, and wraps the outcome as JSON or an error.
class PathModule final : public Plugin {
 public:
  std::string_view name() const override { return "path"; }

  std::optional<CommandResult> invoke(AppHandle& app, std::string_view command,
                                      const Json& args) override {
    const CommandArgs read(command, args);
    if (command == "resolve_directory") return resolveDirectory(app, read);
    if (command == "resolve") {
      auto paths = read.requireStringList("paths");
      if (!paths) return Error{paths.error()};
      return Json(path_text::resolve(paths.value(), currentFolder()));
    }
    if (command == "join") {
      auto paths = read.requireStringList("paths");
      if (!paths) return Error{paths.error()};
      return Json(path_text::join(paths.value()));
    }
    // Read once for the five commands below. A failure is reported only inside a branch that
    // matched, so an unknown command still ends in nullopt and not in a complaint about "path".
    auto path = read.requireString("path");
    if (command == "normalize")
      return path ? Json(path_text::normalize(path.value())) : answer(path);
    if (command == "is_absolute")
      return path ? Json(path_text::isAbsolute(path.value())) : answer(path);
    if (command == "dirname") return path ? answer(path_text::dirname(path.value())) : answer(path);
    if (command == "extname") return path ? answer(path_text::extname(path.value())) : answer(path);
    if (command == "basename") {
      if (!path) return answer(path);
      // Two layers: the outer one fails on a bad argument, the inner one is empty when "ext" is
      // absent, and then nothing is stripped.
      auto ext = read.optionalString("ext");
      if (!ext) return Error{ext.error()};
      return answer(path_text::basename(path.value(), ext.value().value_or("")));
    }
    return std::nullopt;
  }

 private:
  static CommandResult answer(const Result<std::string>& text) {
    if (!text) return Error{text.error()};
    return Json(text.value());
  }

  static CommandResult resolveDirectory(AppHandle& app, const CommandArgs& read) {
    auto number = read.requireU32("directory");
    if (!number) return Error{number.error()};
    auto child = read.optionalString("path");
    if (!child) return Error{child.error()};
    // The enum has a fixed underlying type, so casting any number is well defined; the value is
    // not used until the range check has passed.
    const auto dir = static_cast<BaseDirectory>(number.value());
    if (number.value() < 1 || number.value() > static_cast<std::uint32_t>(BaseDirectory::Template))
      return Error{"unknown folder " + std::to_string(number.value())};
    const auto folder = folderOf(dir, app.context().appConfig.identifier);
    if (!folder) return Error{"unknown path"};
    const std::string base = folder->string();
    if (!child.value() || child.value()->empty()) return Json(base);
    // join does not restart at an absolute child: /home/u with "/a/../b" gives /home/u/b.
    return Json(path_text::join({base, *child.value()}));
  }
};

}  // namespace

std::unique_ptr<Plugin> makePathModule() {
  return std::make_unique<PathModule>();
}

}  // namespace rivo::shell::modules
