#pragma once
// Turns a parsed read into parameterised SQL. Every name is looked up in the catalogue and quoted;
// every value from the request travels as a bound parameter.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api_error.h"
#include "catalogue.h"
#include "rest_query.h"

namespace rivo::backend {

struct SqlQuery {
  std::string text;
  std::vector<std::optional<std::string>> params;
};

struct ReadOptions {
  bool single = false;                    // the first row as its own JSON text as well
  std::optional<std::int64_t> rangeFrom;  // from the Range header, inclusive
  std::optional<std::int64_t> rangeTo;
};

struct ReadPlan {
  // One row: row count, JSON array of the rows, JSON text of the first row (or NULL).
  SqlQuery data;
  // One row: the count of all matching rows, without paging.
  SqlQuery count;
  std::int64_t offset = 0;
};

ApiResult<ReadPlan> buildRead(const ReadQuery& query, const Catalogue& catalogue,
                              const ReadOptions& options);

// The filters of a write as a condition on alias t0 (empty text: no filter). Embeds are refused.
ApiResult<SqlQuery> buildFilter(const ReadQuery& query, const Catalogue& catalogue);

std::string quoteIdent(const std::string& name);
// A PostgreSQL array literal whose elements are all quoted: {"a","b\"c"}.
std::string arrayLiteral(const std::vector<std::string>& items);

}  // namespace rivo::backend
