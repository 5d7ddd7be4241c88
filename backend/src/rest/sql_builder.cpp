/*
 * Turns a parsed query into SQL text with positional parameters, checking names against the
 * catalogue on the way. buildRead makes a count and a data statement, buildFilter the bare
 * conditions for a write; a statement gets a Builder of its own, whose parameter list, alias
 * counter and visited embeds are shared by its recursive methods. selectList and embedExpression
 * call each other down the tree of embeds, and whereClause recurses through inner ones. Filter
 * values are bound, while column and table names are quoted after they are found in the catalogue.
 * The first error ends the build and is returned.
 */
#include "sql_builder.h"

#include <algorithm>
#include <limits>

#include <set>

namespace rivo::backend {
namespace {

using Path = std::vector<std::string>;

std::string joinPath(const Path& path) {
  std::string out;
  for (const auto& p : path) out += (out.empty() ? "" : ".") + p;
  return out;
}

ApiError badRequest(const std::string& code, const std::string& message,
                    const std::string& details = "") {
  return ApiError{400, code, message, details, ""};
}

// One foreign key seen from the parent of an embed. target is the table at the other end,
// whichever side holds the key; fk points into the catalogue's list and must not outlive it.
struct Relationship {
  const ForeignKey* fk = nullptr;
  bool toOne = false;  // the parent holds the foreign key
  std::string target;
};

// The rows of the query `rows` as one JSON column `_e`, in their order. A running sum of their
// bytes makes the statement fail once it passes the limit, so the database stops there instead of
// building the whole answer first. Two bytes a row for json_agg's brackets and separators make the
// sum the length of the array so far.
std::string byteCappedRows(const std::string& rows, const ReadLimits& limits) {
  // With a limit of 100 and rows of 40 bytes the running sum goes 42, 84, 126, so the third row
  // calls the refusing function. The window has no ORDER BY and takes the rows as they arrive,
  // which keeps the inner query's order.
  const std::string cap = std::to_string(limits.maxResponseBytes);
  return "SELECT _e FROM (SELECT _e, sum(octet_length(_e::text) + 2) OVER (ROWS UNBOUNDED "
         "PRECEDING) AS _bytes FROM (SELECT row_to_json(_p.*) AS _e FROM (" +
         rows + ") _p) _j) _c WHERE CASE WHEN _bytes <= " + cap +
         " THEN true ELSE rivo_meta.refuse_large_answer('The answer is larger than " + cap +
         " bytes.', 'Ask for fewer rows (limit, Range), fewer columns or fewer embedded rows.') "
         "END";
}

// State for one statement. Parameters and aliases are numbered from shared counters, so the parts
// of a statement must come from the same Builder, and a second statement needs a new one to begin
// at $1 again. The query and catalogue are held by reference and must outlive it.
class Builder {
 public:
  Builder(const ReadQuery& query, const Catalogue& catalogue, ReadLimits limits = {})
      : query_(query), catalogue_(catalogue), limits_(limits) {}

  // Moves the parameters out, so this is the last call on a Builder: a value bound later would no
  // longer match the numbers already in the text.
  std::vector<std::optional<std::string>> takeParams() { return std::move(params_); }
  // Paths of the embeds written by embedExpression. The set is complete only after selectList has
  // run, since whereClause does not add to it.
  const std::set<Path>& visited() const { return visited_; }

  std::string bind(std::string value) {
    params_.emplace_back(std::move(value));
    return "$" + std::to_string(params_.size());
  }

  // The first alias is t0, which the update in RestService::write counts on. One counter across
  // nested levels keeps an inner table from hiding the outer one that its join condition refers
  // to.
  std::string newAlias() {
    std::string alias = "t";
    alias += std::to_string(aliasCounter_++);
    return alias;
  }

  ApiResult<std::string> selectList(const RelationInfo& rel, const std::string& alias,
                                    const std::vector<SelectItem>& items, const Path& path) {
    static const std::vector<SelectItem> kStar{
        SelectItem{SelectItem::Kind::Star, "*", "", false, "", {}}};
    const auto& list = items.empty() ? kStar : items;
    std::string out;
    auto append = [&out](const std::string& part) { out += (out.empty() ? "" : ", ") + part; };
    for (const auto& item : list) {
      switch (item.kind) {
        case SelectItem::Kind::Star:
          for (const auto& c : rel.columns) {
            append(alias + "." + quoteIdent(c.name) + " AS " + quoteIdent(c.name));
          }
          break;
        case SelectItem::Kind::Column:
          if (rel.column(item.name) == nullptr) return unknownColumn(rel, item.name);
          append(alias + "." + quoteIdent(item.name) + " AS " + quoteIdent(item.key()));
          break;
        case SelectItem::Kind::Embed: {
          auto embed = embedExpression(rel, alias, item, path);
          if (!embed) return embed.error();
          append(embed.value() + " AS " + quoteIdent(item.key()));
          break;
        }
      }
    }
    return out;
  }

  // The conditions of one level: its filters and an EXISTS for each !inner embed below it.
  ApiResult<std::string> whereClause(const RelationInfo& rel, const std::string& alias,
                                     const std::vector<SelectItem>& items, const Path& path) {
    std::vector<std::string> parts;
    if (const auto* level = query_.findLevel(path)) {
      for (const auto& node : level->filters) {
        auto sql = filterSql(rel, alias, node);
        if (!sql) return sql.error();
        parts.push_back(sql.value());
      }
    }
    for (const auto& item : items) {
      // A plain embed never removes a parent row; its filters apply inside embedExpression alone.
      // For company!inner with company.name=eq.X, the count statement gets EXISTS (SELECT 1 FROM
      // public.company t1 WHERE t1.id = t0.company_id AND t1.name = $1). In the data statement the
      // embed itself has already taken t1 and $1, so the same condition is written with t2 and $2.
      if (item.kind != SelectItem::Kind::Embed || !item.inner) continue;
      auto relship = resolve(rel, item);
      if (!relship) return relship.error();
      const RelationInfo& target = *catalogue_.relation(relship.value().target);
      const std::string child = newAlias();
      Path childPath = path;
      childPath.push_back(item.key());
      auto inner = whereClause(target, child, item.children, childPath);
      if (!inner) return inner.error();
      std::string cond = joinCondition(relship.value(), alias, child);
      if (!inner.value().empty()) cond += " AND " + inner.value();
      parts.push_back("EXISTS (SELECT 1 FROM public." + quoteIdent(target.name) + " " + child +
                      " WHERE " + cond + ")");
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : " AND ") + p;
    return out;
  }

  ApiResult<std::string> orderClause(const RelationInfo& rel, const std::string& alias,
                                     const Path& path) {
    const auto* level = query_.findLevel(path);
    // Without a requested order the unique key is not added either, and the database returns the
    // rows in an order of its own choice.
    if (level == nullptr || level->order.empty()) return std::string();
    std::string out;
    std::set<std::string> ordered;
    for (const auto& term : level->order) {
      if (rel.column(term.column) == nullptr) return unknownColumn(rel, term.column);
      out += (out.empty() ? " ORDER BY " : ", ") + alias + "." + quoteIdent(term.column) +
             (term.descending ? " DESC" : " ASC");
      if (term.nullsFirst) out += *term.nullsFirst ? " NULLS FIRST" : " NULLS LAST";
      ordered.insert(term.column);
    }
    // Rows that tie on the requested order keep one order from page to page, so paging through
    // them neither repeats nor skips a row.
    for (const auto& column : rel.uniqueKey()) {
      // For order=name.desc and the key id this ends as ORDER BY t0.name DESC, t0.id ASC. A key
      // column already ordered by is not repeated.
      if (ordered.count(column) == 0) out += ", " + alias + "." + quoteIdent(column) + " ASC";
    }
    return out;
  }

  std::string pagingClause(std::optional<std::int64_t> limit, std::optional<std::int64_t> offset) {
    std::string out;
    // A limit of 0 is still written and yields no rows, whereas an offset of 0 changes nothing and
    // is left out.
    if (limit) out += " LIMIT " + bind(std::to_string(*limit)) + "::bigint";
    if (offset && *offset > 0) out += " OFFSET " + bind(std::to_string(*offset)) + "::bigint";
    return out;
  }

  ApiResult<Relationship> resolve(const RelationInfo& parent, const SelectItem& item) {
    std::vector<Relationship> found;
    // A key matches in one of three ways: it leads from the parent to the named table, from the
    // named table to the parent, or it starts at the parent column given as the name. A table's
    // key to itself fits the first and is read as to-one. One key adds at most one entry, so two
    // entries mean two different keys.
    for (const auto& fk : catalogue_.foreignKeys) {
      // A hint narrows the keys by constraint name or by their single column: with created_by and
      // updated_by both leading to users, users!created_by leaves one.
      const bool hintOk = item.hint.empty() || fk.name == item.hint ||
                          (fk.fromColumns.size() == 1 && fk.fromColumns[0] == item.hint);
      if (!hintOk) continue;
      if (fk.fromRelation == parent.name && fk.toRelation == item.name) {
        found.push_back({&fk, true, fk.toRelation});
      } else if (fk.toRelation == parent.name && fk.fromRelation == item.name) {
        found.push_back({&fk, false, fk.fromRelation});
      } else if (fk.fromRelation == parent.name && fk.fromColumns.size() == 1 &&
                 fk.fromColumns[0] == item.name) {
        found.push_back({&fk, true, fk.toRelation});
      }
    }
    if (found.empty()) {
      return ApiError{400, "PGRST200",
                      "Could not find a relationship between '" + parent.name + "' and '" +
                          item.name + "' in the schema cache",
                      "", ""};
    }
    if (found.size() > 1) {
      return ApiError{300, "PGRST201",
                      "Could not embed because more than one relationship was found for '" +
                          parent.name + "' and '" + item.name + "'",
                      "", "Name the foreign key after \"!\" to pick one of them."};
    }
    // Callers dereference catalogue_.relation(target) without a check of their own and depend on
    // this one.
    if (catalogue_.relation(found[0].target) == nullptr) {
      return badRequest("PGRST200", "Relation '" + found[0].target + "' is not exposed");
    }
    return found[0];
  }

 private:
  ApiError unknownColumn(const RelationInfo& rel, const std::string& column) const {
    return badRequest("42703", "column " + rel.name + "." + column + " does not exist");
  }

  static std::string joinCondition(const Relationship& r, const std::string& parent,
                                   const std::string& child) {
    std::string out;
    const auto& fk = *r.fk;
    // Composite keys pair up by position. For a key from orders.company_id to company.id,
    // embedding company in orders gives t1.id = t0.company_id, and embedding orders in company
    // gives t1.company_id = t0.id.
    for (std::size_t i = 0; i < fk.fromColumns.size(); ++i) {
      const std::string& childCol = r.toOne ? fk.toColumns[i] : fk.fromColumns[i];
      const std::string& parentCol = r.toOne ? fk.fromColumns[i] : fk.toColumns[i];
      out += (out.empty() ? "" : " AND ") + child + "." + quoteIdent(childCol) + " = " + parent +
             "." + quoteIdent(parentCol);
    }
    return out;
  }

  ApiResult<std::string> embedExpression(const RelationInfo& parent, const std::string& parentAlias,
                                         const SelectItem& item, const Path& path) {
    auto relship = resolve(parent, item);
    if (!relship) return relship.error();
    const RelationInfo& target = *catalogue_.relation(relship.value().target);
    Path childPath = path;
    childPath.push_back(item.key());
    visited_.insert(childPath);
    const std::string child = newAlias();
    auto cols = selectList(target, child, item.children, childPath);
    if (!cols) return cols.error();
    auto where = whereClause(target, child, item.children, childPath);
    if (!where) return where.error();
    std::string cond = joinCondition(relship.value(), parentAlias, child);
    if (!where.value().empty()) cond += " AND " + where.value();
    std::string inner = "SELECT " + cols.value() + " FROM public." + quoteIdent(target.name) + " " +
                        child + " WHERE " + cond;
    // A foreign key points at unique columns, so there is at most one row and no need for order,
    // paging or a row limit. With no match the subquery, and so the embedded value, is NULL.
    if (relship.value().toOne) return "(SELECT row_to_json(_e) FROM (" + inner + ") _e)";
    auto order = orderClause(target, child, childPath);
    if (!order) return order.error();
    const auto* level = query_.findLevel(childPath);
    inner += order.value();
    // One row more than the limit tells that there are too many; a smaller limit of the request
    // can never pass it.
    const std::int64_t most = limits_.maxEmbedRows;
    std::optional<std::int64_t> limit = level != nullptr ? level->limit : std::nullopt;
    // With a maximum of 1000, a limit of 50 stays 50, while none at all or 5000 becomes 1001. Row
    // 1001 is fetched just to be counted and makes the CASE below refuse.
    if (!limit || *limit > most) limit = most + 1;
    inner += pagingClause(limit, level != nullptr ? level->offset : std::nullopt);
    // The second WHEN is reached only past the maximum, and its call raises the error instead of
    // giving a value. The byte limit applies to this array by itself and again where the row
    // containing it is measured.
    return "(SELECT CASE WHEN count(*) <= " + std::to_string(most) +
           " THEN coalesce(json_agg(_e), '[]'::json) WHEN rivo_meta.refuse_large_answer('" +
           quoteText(target.name) + " has more than " + std::to_string(most) +
           " rows for one row.', 'Give the embed a limit or filters, or read it by itself.') "
           "THEN NULL END FROM (" +
           byteCappedRows(inner, limits_) + ") _a)";
  }

  ApiResult<std::string> filterSql(const RelationInfo& rel, const std::string& alias,
                                   const FilterNode& node) {
    if (node.kind == FilterNode::Kind::Leaf) return conditionSql(rel, alias, node.condition);
    const bool isOr = node.kind == FilterNode::Kind::Or;
    std::string out;
    for (const auto& child : node.children) {
      auto sql = filterSql(rel, alias, child);
      if (!sql) return sql.error();
      out += (out.empty() ? "" : (isOr ? " OR " : " AND ")) + sql.value();
    }
    // An empty "or" matches no row and an empty "and" excludes none. The parentheses below keep a
    // group whole when it is joined to others: or=(a.eq.1,b.lt.2) gives (t0.a = $1 OR t0.b < $2).
    if (out.empty()) out = isOr ? "false" : "true";
    return std::string(node.negated ? "NOT " : "") + "(" + out + ")";
  }

  ApiResult<std::string> conditionSql(const RelationInfo& rel, const std::string& alias,
                                      const Condition& c) {
    if (rel.column(c.column) == nullptr) return unknownColumn(rel, c.column);
    const std::string col = alias + "." + quoteIdent(c.column);
    std::string sql;
    switch (c.op) {
      case FilterOp::Eq:
        sql = col + " = " + bind(c.value);
        break;
      case FilterOp::Neq:
        sql = col + " <> " + bind(c.value);
        break;
      case FilterOp::Lt:
        sql = col + " < " + bind(c.value);
        break;
      case FilterOp::Gt:
        sql = col + " > " + bind(c.value);
        break;
      case FilterOp::Gte:
        sql = col + " >= " + bind(c.value);
        break;
      case FilterOp::Lte:
        sql = col + " <= " + bind(c.value);
        break;
      // The escape character is named, so that a backslash before "%", "_" or "*" makes it a
      // literal character whatever the server's settings.
      case FilterOp::Like:
        // The cast lets LIKE work on columns that are not text. The four backslashes are two in
        // the SQL, and the E string reads those as one.
        sql = col + "::text LIKE " + bind(c.value) + " ESCAPE E'\\\\'";
        break;
      case FilterOp::Ilike:
        sql = col + "::text ILIKE " + bind(c.value) + " ESCAPE E'\\\\'";
        break;
      case FilterOp::In:
        // The list travels as one array parameter, so the statement text does not grow with it. An
        // empty list matches nothing and binds nothing; negated, it becomes NOT (false) and
        // matches every row.
        sql = c.list.empty() ? "false" : col + " = ANY(" + bind(arrayLiteral(c.list)) + ")";
        break;
      case FilterOp::Is:
        // The word after IS is a keyword and cannot be bound, so the value picks one of four fixed
        // texts and does not enter the SQL itself.
        if (c.value == "null")
          sql = col + " IS NULL";
        else if (c.value == "true")
          sql = col + " IS TRUE";
        else if (c.value == "false")
          sql = col + " IS FALSE";
        else
          sql = col + " IS UNKNOWN";
        break;
    }
    // NOT of a comparison with NULL is NULL, so not.eq.5 leaves out rows whose column is NULL,
    // just as eq.5 does.
    return c.negated ? "NOT (" + sql + ")" : sql;
  }

  // The text of a literal between single quotes: quotes doubled, backslashes kept as they are.
  static std::string quoteText(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\'') out += '\'';
      out += c;
    }
    return out;
  }

  const ReadQuery& query_;
  const Catalogue& catalogue_;
  ReadLimits limits_;
  std::vector<std::optional<std::string>> params_;
  std::set<Path> visited_;
  int aliasCounter_ = 0;
};

ApiError unknownRelation(const std::string& name) {
  return ApiError{404, "PGRST205",
                  "Could not find the table 'public." + name + "' in the schema cache", "", ""};
}

}  // namespace

// The quotes take the special meaning from commas, braces and the word NULL: the items a,b and
// NULL become {"a,b","NULL"}, two texts. No items give {}.
std::string arrayLiteral(const std::vector<std::string>& items) {
  std::string out = "{";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += '"';
    for (char c : items[i]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

ApiResult<std::string> buildConflictClause(const RelationInfo& relation,
                                           const std::vector<std::string>& columns,
                                           Resolution resolution, const std::string& onConflict) {
  if (resolution == Resolution::none) return std::string();
  std::vector<std::string> target;
  if (onConflict.empty()) {
    target = relation.primaryKey;
  } else {
    std::size_t start = 0;
    // For "a, b" the first pass ends at the comma and takes a; the next starts at 2, finds no
    // comma and takes b without its space. Because the test is <=, a trailing comma leaves an
    // empty name for the column check to refuse.
    while (start <= onConflict.size()) {
      const std::size_t comma = std::min(onConflict.find(',', start), onConflict.size());
      std::string name = onConflict.substr(start, comma - start);
      name.erase(0, name.find_first_not_of(' '));
      name.erase(name.find_last_not_of(' ') + 1);
      if (relation.column(name) == nullptr) {
        return ApiError{400, "42703", "column " + relation.name + "." + name + " does not exist",
                        "", ""};
      }
      target.push_back(name);
      start = comma + 1;
    }
  }
  if (target.empty()) {
    return ApiError{400, "PGRST100", "on_conflict names no columns and the table has no key", "",
                    ""};
  }
  std::string list;
  for (const auto& name : target) list += (list.empty() ? "" : ", ") + quoteIdent(name);
  std::string sets;
  for (const auto& name : columns) {
    // Columns of the conflict target are equal in both rows, so they are not set. Key id with
    // columns id and name gives DO UPDATE SET name = EXCLUDED.name; with id alone nothing is left
    // to set and the clause becomes DO NOTHING.
    if (std::find(target.begin(), target.end(), name) != target.end()) continue;
    sets += (sets.empty() ? "" : ", ") + quoteIdent(name) + " = EXCLUDED." + quoteIdent(name);
  }
  if (resolution == Resolution::ignoreDuplicates || sets.empty())
    return " ON CONFLICT (" + list + ") DO NOTHING";
  return " ON CONFLICT (" + list + ") DO UPDATE SET " + sets;
}

ApiResult<SqlQuery> buildFilter(const ReadQuery& query, const Catalogue& catalogue) {
  const RelationInfo* rel = catalogue.relation(query.relation);
  if (rel == nullptr) return unknownRelation(query.relation);
  // A write has no embeds, so a filter addressed to one, such as company.name, has nothing to
  // apply to and is refused.
  for (const auto& level : query.levels) {
    if (!level.path.empty()) {
      return badRequest(
          "PGRST108", "'" + joinPath(level.path) + "' is not an embedded resource in this request");
    }
  }
  Builder b(query, catalogue);
  const std::string alias = b.newAlias();
  auto where = b.whereClause(*rel, alias, {}, {});
  if (!where) return where.error();
  return SqlQuery{where.value(), b.takeParams()};
}

ApiResult<ReadPlan> buildRead(const ReadQuery& query, const Catalogue& catalogue,
                              const ReadOptions& options, const ReadLimits& limits) {
  const RelationInfo* rel = catalogue.relation(query.relation);
  if (rel == nullptr) return unknownRelation(query.relation);

  ReadPlan plan;
  const auto* top = query.findLevel({});
  std::optional<std::int64_t> limit;
  std::optional<std::int64_t> offset;
  if (top != nullptr) {
    limit = top->limit;
    offset = top->offset;
  }
  // The Range header gives way to the query string: a limit or an offset there is enough to ignore
  // it.
  if (options.rangeFrom && !offset && !limit) {
    offset = *options.rangeFrom;
    // Both ends are included, so 0-9 means offset 0 and limit 10. 5-4 is refused, and the second
    // test refuses the width to which the 1 below could not be added without overflow.
    if (options.rangeTo) {
      if (*options.rangeTo < *options.rangeFrom ||
          *options.rangeTo - *options.rangeFrom == std::numeric_limits<std::int64_t>::max())
        return badRequest("PGRST103", "Requested range not satisfiable");
      limit = *options.rangeTo - *options.rangeFrom + 1;
    }
  }
  plan.offset = offset.value_or(0);

  {  // count: the filters alone
    // The select list goes in too, because inner embeds decide which rows count; order and paging
    // stay out, so the total covers the pages together.
    Builder b(query, catalogue);
    const std::string alias = b.newAlias();
    auto where = b.whereClause(*rel, alias, query.select, {});
    if (!where) return where.error();
    plan.count.text = "SELECT count(*) FROM public." + quoteIdent(rel->name) + " " + alias +
                      (where.value().empty() ? "" : " WHERE " + where.value());
    plan.count.params = b.takeParams();
  }

  Builder b(query, catalogue, limits);
  const std::string alias = b.newAlias();
  auto cols = b.selectList(*rel, alias, query.select, {});
  if (!cols) return cols.error();
  auto where = b.whereClause(*rel, alias, query.select, {});
  if (!where) return where.error();
  auto order = b.orderClause(*rel, alias, {});
  if (!order) return order.error();
  for (const auto& level : query.levels) {
    if (!level.path.empty() && b.visited().count(level.path) == 0) {
      return badRequest(
          "PGRST108", "'" + joinPath(level.path) + "' is not an embedded resource in this request");
    }
  }
  // The rows are found, ordered and paged first and their select list (embeds included) is built
  // row by row afterwards, so that the byte limit stops the work at once; a select list below a
  // sort would be built for every row before the first one comes out.
  std::string rows = "SELECT " + alias + ".* FROM public." + quoteIdent(rel->name) + " " + alias;
  if (!where.value().empty()) rows += " WHERE " + where.value();
  rows += order.value();
  rows += b.pagingClause(limit, offset);
  // The paged rows take the alias of the table they come from, so the column references and join
  // conditions in the select list, written for that alias, still hold one level up.
  const std::string inner = "SELECT " + cols.value() + " FROM (" + rows + ") " + alias;
  // RestService::read takes these columns by position: row count, array, and the first object, or
  // NULL when no single object was asked for.
  plan.data.text = std::string("SELECT count(*), coalesce(json_agg(_e), '[]'::json)::text, ") +
                   (options.single ? "(json_agg(_e) -> 0)::text" : "NULL::text") + " FROM (" +
                   byteCappedRows(inner, limits) + ") _r";
  plan.data.params = b.takeParams();
  return plan;
}

}  // namespace rivo::backend
