#pragma once
// Objects the page holds by number (images, menus, tray icons, pending updates). The page gets a
// resource id (`rid`) and names it in later commands; "plugin:resources|close" drops it. Every
// member may be called from any thread; an object whose owner needs a particular thread for its
// destruction says so itself.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "rivo/result.h"

namespace rivo::shell {

class Resource {
 public:
  virtual ~Resource() = default;
  // Called when the page closes it (before the table lets go of it).
  virtual void onClose() {}
};

using ResourceId = std::uint32_t;

class ResourceTable {
 public:
  ResourceId add(std::shared_ptr<Resource> resource) {
    std::lock_guard lock(mutex_);
    const ResourceId rid = nextId_++;
    entries_.emplace(rid, std::move(resource));
    return rid;
  }

  // The resource `rid` if it is of type T.
  template <typename T>
  std::shared_ptr<T> get(ResourceId rid) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(rid);
    return it == entries_.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
  }

  // The resource `rid` of type T, or the error text the page gets for an unknown id.
  template <typename T>
  Result<std::shared_ptr<T>> require(ResourceId rid, std::string_view what) const {
    if (auto found = get<T>(rid)) return found;
    return Error{"no " + std::string(what) + " with resource id " + std::to_string(rid)};
  }

  // Removes `rid`; false when there is no such resource.
  bool close(ResourceId rid) {
    std::shared_ptr<Resource> closed;
    {
      std::lock_guard lock(mutex_);
      const auto it = entries_.find(rid);
      if (it == entries_.end()) return false;
      closed = std::move(it->second);
      entries_.erase(it);
    }
    closed->onClose();
    return true;
  }

 private:
  mutable std::mutex mutex_;
  ResourceId nextId_ = 1;
  std::map<ResourceId, std::shared_ptr<Resource>> entries_;
};

}  // namespace rivo::shell
