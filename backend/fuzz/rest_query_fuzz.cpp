// libFuzzer target: any query string must parse or fail cleanly, and a parsed read must build or
// fail cleanly against a small catalogue.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rest_query.h"
#include "sql_builder.h"

namespace {

const rivo::backend::Catalogue& catalogue() {
  static const rivo::backend::Catalogue cat = [] {
    rivo::backend::Catalogue c;
    c.relations["items"] = {
        "items", false, {{"id", "uuid"}, {"name", "text"}, {"owner_id", "uuid"}}, {"id"}};
    c.relations["owners"] = {"owners", false, {{"id", "uuid"}, {"name", "text"}}, {"id"}};
    c.foreignKeys.push_back({"items_owner_id_fkey", "items", {"owner_id"}, "owners", {"id"}});
    return c;
  }();
  return cat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  auto params = rivo::backend::parseQueryString(input);
  if (!params) return 0;
  auto query = rivo::backend::parseReadQuery("items", params.value());
  if (!query) return 0;
  auto plan = rivo::backend::buildRead(query.value(), catalogue(), {});
  (void)plan.ok();
  return 0;
}
