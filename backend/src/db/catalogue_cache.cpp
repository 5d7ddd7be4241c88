/*
 * Hands out one shared, immutable catalogue snapshot; a re-read swaps the pointer under the mutex,
 * so callers keep using the snapshot they already hold.
 */
#include "catalogue_cache.h"

#include "catalogue_loader.h"

namespace rivo::backend {

std::shared_ptr<const Catalogue> CatalogueCache::get() {
  {
    std::lock_guard lock(mutex_);
    if (current_) return current_;
  }
  return refresh();
}

std::shared_ptr<const Catalogue> CatalogueCache::refresh() {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (current_ && now - lastLoad_ < std::chrono::seconds(1)) return current_;
  auto lease = pool_.acquire();
  if (lease) {
    auto cat = loadCatalogue(lease.value().get());
    if (cat) {
      current_ = std::make_shared<const Catalogue>(std::move(cat.value()));
      lastLoad_ = now;
    }
  }
  // Before the first successful read callers get an empty catalogue, not null.
  if (!current_) current_ = std::make_shared<const Catalogue>();
  return current_;
}

}  // namespace rivo::backend
