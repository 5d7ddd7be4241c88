#pragma once
// The bytes of stored objects: one file per object in one folder, named by the object's id, so no
// user-chosen path ever reaches the file system.
#include <string>
#include <string_view>

#include "rivo/result.h"

namespace rivo::backend {

class ObjectFiles {
 public:
  explicit ObjectFiles(std::string folder) : folder_(std::move(folder)) {}

  bool configured() const { return !folder_.empty(); }
  // Writes to a temporary file, flushes it to disk, then renames it to `id`. An existing file of
  // that id is an error (ids are fresh).
  Status store(const std::string& id, std::string_view bytes) const;
  Result<std::string> read(const std::string& id) const;
  // A missing file counts as removed.
  Status remove(const std::string& id) const;
  // Deletes the temporary files that uploads cut off by a crash or stop left behind (not those of
  // another gateway on the same folder that is still running).
  Status removeLeftovers() const;

 private:
  Status ensureFolder() const;
  std::string pathOf(const std::string& id) const;

  std::string folder_;
};

// A random (version 4) UUID in its text form.
std::string randomUuid();

}  // namespace rivo::backend
