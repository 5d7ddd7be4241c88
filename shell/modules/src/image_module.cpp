// "image": images the page builds from RGBA pixels, encoded bytes or a file, held by resource id
// (for menu items and the tray icon), and read back as RGBA and size.
#include "image_resource.h"
#include "module_factories.h"

namespace rivo::shell::modules {
namespace {

// "new", "from_bytes" and "from_path" each make an image and pass the result to keep, which
// answers with a resource id; "rgba" and "size" take such an id and read the image back.
class ImageModule final : public Plugin {
 public:
  std::string_view name() const override { return "image"; }

  std::optional<CommandResult> invoke(AppHandle& app, std::string_view command,
                                      const Json& args) override {
    const CommandArgs read(command, args);
    if (command == "new") {
      auto rgba = requireBytes(read, args, "rgba");
      if (!rgba) return CommandResult(Error{rgba.error()});
      auto width = read.requireU32("width");
      if (!width) return CommandResult(Error{width.error()});
      auto height = read.requireU32("height");
      if (!height) return CommandResult(Error{height.error()});
      // fromRgba checks the data against the size: a 2x2 image needs 2 * 2 * 4 = 16 bytes.
      return keep(app,
                  ImageResource::fromRgba(std::move(rgba).value(), width.value(), height.value()));
    }
    if (command == "from_bytes") {
      auto bytes = requireBytes(read, args, "bytes");
      if (!bytes) return CommandResult(Error{bytes.error()});
      return keep(app, ImageResource::fromEncoded(bytes.value()));
    }
    if (command == "from_path") {
      auto path = read.requireString("path");
      if (!path) return CommandResult(Error{path.error()});
      return keep(app, ImageResource::fromFile(path.value()));
    }
    // Unknown commands must leave before "rid" is read, or they would be answered with an argument
    // error instead of as not found.
    if (command != "rgba" && command != "size") return std::nullopt;
    auto rid = read.requireU32("rid");
    if (!rid) return CommandResult(Error{rid.error()});
    auto image = app.resources().require<ImageResource>(rid.value(), "image");
    if (!image) return CommandResult(Error{image.error()});
    if (command == "size")
      return CommandResult(
          Json{{"width", image.value()->width()}, {"height", image.value()->height()}});
    // Copied into a binary value so that the pixels travel as raw bytes, not as a JSON array of
    // numbers.
    const auto& pixels = image.value()->rgba();
    return CommandResult(
        Json::binary(Json::binary_t::container_type(pixels.begin(), pixels.end())));
  }

 private:
  // Passes an error on unchanged; otherwise the app's resources take a share in the image, and the
  // page holds only the number until it sends "close" to the resources module.
  static CommandResult keep(AppHandle& app, Result<std::shared_ptr<ImageResource>> image) {
    if (!image) return Error{image.error()};
    return Json(app.resources().add(std::move(image).value()));
  }
};

// Lets the page give back a resource of whatever kind by its id, so the modules that create
// resources need no close command of their own.
class ResourcesModule final : public Plugin {
 public:
  std::string_view name() const override { return "resources"; }
  // A menu or tray icon lets go of its widgets on the main thread.
  CommandThread threadOf(std::string_view) const override { return CommandThread::Main; }

  std::optional<CommandResult> invoke(AppHandle& app, std::string_view command,
                                      const Json& args) override {
    if (command != "close") return std::nullopt;
    auto rid = CommandArgs(command, args).requireU32("rid");
    if (!rid) return CommandResult(Error{rid.error()});
    if (!app.resources().close(rid.value()))
      return CommandResult(Error{"no resource with id " + std::to_string(rid.value())});
    // A null answer means done; nullopt would mean that the command is not known here.
    return CommandResult(Json(nullptr));
  }
};

}  // namespace

std::unique_ptr<Plugin> makeImageModule() {
  return std::make_unique<ImageModule>();
}

std::unique_ptr<Plugin> makeResourcesModule() {
  return std::make_unique<ResourcesModule>();
}

}  // namespace rivo::shell::modules
