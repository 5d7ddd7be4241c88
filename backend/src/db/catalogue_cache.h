#pragma once
// The catalogue of schema "public", read once and again when a name is not found in it.
#include <chrono>
#include <memory>
#include <mutex>

#include "catalogue.h"
#include "pool.h"

namespace rivo::backend {

class CatalogueCache {
 public:
  explicit CatalogueCache(PgPool& pool) : pool_(pool) {}
  std::shared_ptr<const Catalogue> get();
  // Re-reads the catalogue, at most once a second; returns the current one.
  std::shared_ptr<const Catalogue> refresh();

 private:
  PgPool& pool_;
  std::mutex mutex_;
  std::shared_ptr<const Catalogue> current_;
  std::chrono::steady_clock::time_point lastLoad_{};
};

}  // namespace rivo::backend
