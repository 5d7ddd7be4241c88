/*
 * Builds the catalogue from four queries on the system tables, all run before any row is used, so
 * a failed read yields an error and no partial catalogue. Relations are filled first, because the
 * view step looks up their columns to decide which foreign keys a view can carry. Real keys come
 * next, then the ones derived for views, and last the functions, grouped by name.
 */
#include "catalogue_loader.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "pg.h"

namespace rivo::backend {
namespace {

// One row per column, with the relation's data repeated in each. The order by attnum is what puts
// columns in table order, and it also puts primary key columns in table order rather than index
// order. Dropped and system columns are left out.
constexpr const char* kColumnsSql = R"(
SELECT c.relname, c.relkind IN ('v', 'm'), a.attname, format_type(a.atttypid, a.atttypmod),
  EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = c.oid AND i.indisprimary
          AND a.attnum = ANY (i.indkey::int2[]))
FROM pg_class c
JOIN pg_namespace n ON n.oid = c.relnamespace
JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'm', 'p')
ORDER BY c.relname, a.attnum)";

// WITH ORDINALITY keeps both column lists in the order of the constraint, so the first source
// column pairs with the first target column, and so on for keys of several columns.
constexpr const char* kForeignKeysSql = R"(
SELECT con.conname, src.relname, dst.relname,
  array_to_json(ARRAY(SELECT a.attname FROM unnest(con.conkey) WITH ORDINALITY k(n, o)
    JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.n ORDER BY k.o))::text,
  array_to_json(ARRAY(SELECT a.attname FROM unnest(con.confkey) WITH ORDINALITY k(n, o)
    JOIN pg_attribute a ON a.attrelid = con.confrelid AND a.attnum = k.n ORDER BY k.o))::text
FROM pg_constraint con
JOIN pg_class src ON src.oid = con.conrelid
JOIN pg_class dst ON dst.oid = con.confrelid
JOIN pg_namespace ns ON ns.oid = src.relnamespace
JOIN pg_namespace nd ON nd.oid = dst.relnamespace
WHERE con.contype = 'f' AND ns.nspname = 'public' AND nd.nspname = 'public'
ORDER BY con.conname)";

// A view's dependencies hang on its rewrite rule, not on the view itself, hence the way through
// pg_rewrite. DISTINCT is needed because pg_depend can hold a row for each column used.
constexpr const char* kViewBasesSql = R"(
SELECT DISTINCT v.relname, t.relname
FROM pg_rewrite r
JOIN pg_class v ON v.oid = r.ev_class
JOIN pg_depend d ON d.objid = r.oid AND d.classid = 'pg_rewrite'::regclass
  AND d.refclassid = 'pg_class'::regclass
JOIN pg_class t ON t.oid = d.refobjid
JOIN pg_namespace n ON n.oid = v.relnamespace
WHERE v.relkind = 'v' AND t.relkind IN ('r', 'p') AND n.nspname = 'public' AND t.oid <> v.oid)";

// proallargtypes and proargmodes are null when a function has only plain input arguments; the
// fallbacks then use proargtypes and mode 'i' throughout. Modes i, b and v are the ones a caller
// supplies, so pure output columns drop out. Unnamed arguments get an empty name.
constexpr const char* kFunctionsSql = R"(
SELECT p.proname, p.proretset, p.prorettype = 'void'::regtype, p.pronargdefaults,
  (SELECT coalesce(json_agg(json_build_object('name', x.n, 'type', format_type(x.t, NULL)) ORDER BY x.o), '[]')
   FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]),
               coalesce(p.proargmodes, array_fill('i'::"char", ARRAY[p.pronargs])),
               coalesce(p.proargnames, array_fill(''::text,
                 ARRAY[coalesce(array_length(p.proallargtypes, 1), p.pronargs)])))
        WITH ORDINALITY AS x(t, m, n, o)
   WHERE x.m IN ('i', 'b', 'v'))::text
FROM pg_proc p
JOIN pg_namespace ns ON ns.oid = p.pronamespace
WHERE ns.nspname = 'public' AND p.prokind = 'f'
ORDER BY p.proname)";

std::vector<std::string> names(const std::string& jsonText) {
  return nlohmann::json::parse(jsonText).get<std::vector<std::string>>();
}

bool hasAll(const RelationInfo& rel, const std::vector<std::string>& cols) {
  return std::all_of(cols.begin(), cols.end(),
                     [&](const std::string& c) { return rel.column(c) != nullptr; });
}

}  // namespace

Result<Catalogue> loadCatalogue(PGconn* conn) {
  Catalogue cat;
  auto columns = exec(conn, kColumnsSql);
  auto fks = exec(conn, kForeignKeysSql);
  auto views = exec(conn, kViewBasesSql);
  auto funcs = exec(conn, kFunctionsSql);
  for (const auto* read : {&columns, &fks, &views, &funcs}) {
    if (!*read) return Error{"catalogue read failed: " + read->error().message};
  }
  const auto& colRows = columns.value();
  for (int i = 0; i < colRows.rows(); ++i) {
    // The first row of a relation creates its entry; later rows set the same name and kind again
    // and append their column.
    auto& rel = cat.relations[colRows.text(i, 0)];
    rel.name = colRows.text(i, 0);
    rel.isView = colRows.text(i, 1) == "t";
    rel.columns.push_back({colRows.text(i, 2), colRows.text(i, 3)});
    if (colRows.text(i, 4) == "t") rel.primaryKey.push_back(colRows.text(i, 2));
  }
  const auto& fkRows = fks.value();
  for (int i = 0; i < fkRows.rows(); ++i) {
    cat.foreignKeys.push_back({fkRows.text(i, 0), fkRows.text(i, 1), names(fkRows.text(i, 3)),
                               fkRows.text(i, 2), names(fkRows.text(i, 4))});
  }
  // Views on a single table inherit its foreign keys in both directions.
  std::map<std::string, std::set<std::string>> bases;
  const auto& viewRows = views.value();
  for (int i = 0; i < viewRows.rows(); ++i) bases[viewRows.text(i, 0)].insert(viewRows.text(i, 1));
  // Iterates over a copy, since pushing into cat.foreignKeys could invalidate references into it.
  // It also means view keys derive from real keys only, not from other derived ones.
  const auto tableKeys = cat.foreignKeys;
  for (const auto& [view, tables] : bases) {
    const RelationInfo* rel = cat.relation(view);
    // With two or more base tables, a column name alone would not tell which table it comes from.
    if (tables.size() != 1 || rel == nullptr) continue;
    const std::string& base = *tables.begin();
    for (const auto& fk : tableKeys) {
      // A key of a table on (a, b) is taken over only if the view shows both a and b. A key from a
      // table to itself can pass both tests, which adds view to table and table to view, but not
      // view to view.
      if (fk.fromRelation == base && hasAll(*rel, fk.fromColumns)) {
        cat.foreignKeys.push_back({fk.name, view, fk.fromColumns, fk.toRelation, fk.toColumns});
      }
      if (fk.toRelation == base && hasAll(*rel, fk.toColumns)) {
        cat.foreignKeys.push_back({fk.name, fk.fromRelation, fk.fromColumns, view, fk.toColumns});
      }
    }
  }
  const auto& fnRows = funcs.value();
  for (int i = 0; i < fnRows.rows(); ++i) {
    FunctionInfo fn;
    fn.name = fnRows.text(i, 0);
    fn.returnsSet = fnRows.text(i, 1) == "t";
    fn.returnsVoid = fnRows.text(i, 2) == "t";
    const auto defaults = static_cast<std::size_t>(std::stoi(fnRows.text(i, 3)));
    for (const auto& a : nlohmann::json::parse(fnRows.text(i, 4))) {
      fn.args.push_back({a.value("name", std::string()), a.value("type", std::string()), false});
    }
    // Defaults belong to the last input arguments: with 4 arguments and 2 defaults, k = 0 marks
    // index 3 and k = 1 marks index 2.
    for (std::size_t k = 0; k < defaults && k < fn.args.size(); ++k)
      fn.args[fn.args.size() - 1 - k].hasDefault = true;
    // Overloads share a name, so each is appended to the list.
    cat.functions[fn.name].push_back(std::move(fn));
  }
  return cat;
}

}  // namespace rivo::backend
