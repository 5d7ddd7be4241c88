#pragma once
// The read request of the REST interface as a tree: what to select, how to filter, order and page.
// Parsing only checks syntax; names are checked against the catalogue by the SQL builder.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "query_string.h"
#include "rivo/result.h"

namespace rivo::backend {

struct SelectItem {
  enum class Kind { Star, Column, Embed };
  Kind kind = Kind::Column;
  std::string name;    // column, or the relation / foreign-key column of an embed
  std::string alias;   // output key; empty means `name`
  bool inner = false;  // embed: drop parent rows without a matching embedded row
  std::string hint;    // embed: foreign-key constraint or column that picks the relation
  std::vector<SelectItem> children;  // embed: its own select list

  const std::string& key() const { return alias.empty() ? name : alias; }
};

enum class FilterOp { Eq, Neq, Lt, Gt, Gte, Lte, Like, Ilike, In, Is };

struct Condition {
  std::string column;
  FilterOp op = FilterOp::Eq;
  bool negated = false;
  std::string value;              // every op but In
  std::vector<std::string> list;  // In
};

// A filter tree node: one condition, or an and/or group of nodes.
struct FilterNode {
  enum class Kind { Leaf, And, Or };
  Kind kind = Kind::Leaf;
  bool negated = false;  // groups only; leaves carry their own negation
  Condition condition;
  std::vector<FilterNode> children;
};

struct OrderTerm {
  std::string column;
  bool descending = false;
  std::optional<bool> nullsFirst;
};

// Filters, order and paging that apply at one level: the top table (empty path) or an embed,
// addressed by the chain of embed keys ("company", "company.owner").
struct LevelOptions {
  std::vector<std::string> path;
  std::vector<FilterNode> filters;  // all must hold
  std::vector<OrderTerm> order;
  std::optional<std::int64_t> limit;
  std::optional<std::int64_t> offset;
};

struct ReadQuery {
  std::string relation;
  std::vector<SelectItem> select;  // empty select list means `*`
  std::vector<LevelOptions> levels;

  LevelOptions& level(const std::vector<std::string>& path);
  const LevelOptions* findLevel(const std::vector<std::string>& path) const;
};

// Parses `select=` into its item tree.
Result<std::vector<SelectItem>> parseSelect(const std::string& text);
// Parses one filter value ("eq.5", "not.is.null", "in.(a,b)") for `column`.
Result<Condition> parseCondition(const std::string& column, const std::string& text);
// Parses an or/and group body "(a.eq.1,and(b.lt.2,c.is.null))".
Result<FilterNode> parseLogic(bool isOr, bool negated, const std::string& text);
Result<std::vector<OrderTerm>> parseOrder(const std::string& text);
// Parses the whole query string of a read, already split and percent-decoded.
// Keys not belonging to reads (e.g. `columns`, `on_conflict`) are skipped when listed in `ignore`.
Result<ReadQuery> parseReadQuery(const std::string& relation, const std::vector<QueryParam>& params,
                                 const std::vector<std::string>& ignore = {});

}  // namespace rivo::backend
