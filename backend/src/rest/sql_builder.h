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
#include "sql_quote.h"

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

// Bounds of one read's answer, checked by the database while it builds the answer: past one, the
// read is refused (SQLSTATE PT413 from rivo_meta.refuse_large_answer), never answered in part.
struct ReadLimits {
  std::int64_t maxEmbedRows = 1000;  // rows of one embedded relation per parent row
  std::int64_t maxResponseBytes =
      4 * 1024 * 1024;  // JSON of the answer, and so of each embed in it
};

struct ReadPlan {
  // One row: row count, JSON array of the rows, JSON text of the first row (or NULL).
  SqlQuery data;
  // One row: the count of all matching rows, without paging.
  SqlQuery count;
  std::int64_t offset = 0;
};

ApiResult<ReadPlan> buildRead(const ReadQuery& query, const Catalogue& catalogue,
                              const ReadOptions& options, const ReadLimits& limits = {});

// The filters of a write as a condition on alias t0 (empty text: no filter). Embeds are refused.
ApiResult<SqlQuery> buildFilter(const ReadQuery& query, const Catalogue& catalogue);

// How an insert meets a row that already holds its unique key ("Prefer: resolution=…").
enum class Resolution { none, mergeDuplicates, ignoreDuplicates };

// The ON CONFLICT clause of an insert of `columns` into `relation` (empty text: none). The target
// is `onConflict` ("a,b"; empty: the primary key); a merge sets every inserted column but the
// target's from the new row, so it needs no right to change the key itself.
ApiResult<std::string> buildConflictClause(const RelationInfo& relation,
                                           const std::vector<std::string>& columns,
                                           Resolution resolution, const std::string& onConflict);

// A PostgreSQL array literal whose elements are all quoted: {"a","b\"c"}.
std::string arrayLiteral(const std::vector<std::string>& items);

}  // namespace rivo::backend
