/*
 * Checks how a parsed read query becomes SQL text with bound parameters. The build helper sends
 * parameters through parseReadQuery and then buildRead against a small hand-made catalogue;
 * buildError does the same for queries that must fail. A plan holds two statements, one for the
 * data and one for the count, each with its own parameter list. Most checks look for a piece of
 * the text, so they depend on the exact spelling, on the aliases t0 and t1, and on the $n
 * numbering. Conflict clauses and the quoting helpers are tested directly.
 */
#include "sql_builder.h"

#include <gtest/gtest.h>

namespace rivo::backend {
namespace {

// Relations list their name, a flag, their columns with types, and their primary key. Several
// tests rest on the differences: members has a key of two columns, my_leads has an id column but
// no key, and stage_counts has neither. Changing one of these changes the expected ordering below.
Catalogue sampleCatalogue() {
  Catalogue c;
  c.relations["companies"] = {
      "companies", false, {{"id", "uuid"}, {"name", "text"}, {"owner_id", "uuid"}}, {"id"}};
  c.relations["profiles"] = {"profiles", false, {{"id", "uuid"}, {"full_name", "text"}}, {"id"}};
  c.relations["leads"] = {
      "leads",
      false,
      {{"id", "uuid"}, {"company_id", "uuid"}, {"owner_id", "uuid"}, {"status", "text"}},
      {"id"}};
  c.relations["my_leads"] = {"my_leads", true, {{"id", "uuid"}, {"score", "integer"}}, {}};
  c.relations["stage_counts"] = {"stage_counts", true, {{"stage_id", "uuid"}, {"n", "bigint"}}, {}};
  c.relations["members"] = {"members",
                            false,
                            {{"workspace_id", "uuid"}, {"user_id", "uuid"}, {"role", "text"}},
                            {"workspace_id", "user_id"}};
  // A foreign key reads from left to right: constraint name, owning table and its columns, then
  // the table and columns it points to.
  c.foreignKeys.push_back(
      {"companies_owner_id_fkey", "companies", {"owner_id"}, "profiles", {"id"}});
  c.foreignKeys.push_back({"leads_company_id_fkey", "leads", {"company_id"}, "companies", {"id"}});
  c.foreignKeys.push_back({"leads_owner_id_fkey", "leads", {"owner_id"}, "profiles", {"id"}});
  return c;
}

// Parses and builds in one go with a fresh catalogue on each call. The checks inside print the
// parser's or builder's message in the test that called it.
ReadPlan build(const std::string& relation, const std::vector<QueryParam>& params,
               ReadOptions options = {}) {
  auto q = parseReadQuery(relation, params);
  EXPECT_TRUE(q) << q.error();
  auto plan = buildRead(q.value(), sampleCatalogue(), options);
  EXPECT_TRUE(plan) << plan.error().message;
  return plan.value();
}

// Parsing has to succeed here, so that the error under test comes from the builder. If the plan is
// built after all, the check fails and a default ApiError is returned so that callers still have
// something to compare.
ApiError buildError(const std::string& relation, const std::vector<QueryParam>& params) {
  auto q = parseReadQuery(relation, params);
  EXPECT_TRUE(q) << q.error();
  auto plan = buildRead(q.value(), sampleCatalogue(), {});
  EXPECT_FALSE(plan);
  return plan ? ApiError{} : plan.error();
}

TEST(SqlBuilder, ValuesAreBoundNeverPasted) {
  const std::string evil = "x'); DROP TABLE companies; --";
  // Parameters are numbered in the order the filters arrive: name takes $1 and id takes $2. A
  // whole in-list is a single parameter, written as a Postgres array literal and compared with
  // ANY.
  auto plan = build("companies", {{"name", "eq." + evil}, {"id", "in.(a,\"b'c\")"}});
  EXPECT_EQ(plan.data.text.find("DROP"), std::string::npos);
  EXPECT_EQ(plan.data.params.size(), 2u);
  EXPECT_EQ(plan.data.params[0], std::optional<std::string>(evil));
  EXPECT_EQ(plan.data.params[1], std::optional<std::string>("{\"a\",\"b'c\"}"));
  EXPECT_NE(plan.data.text.find("t0.\"name\" = $1"), std::string::npos);
  EXPECT_NE(plan.data.text.find("t0.\"id\" = ANY($2)"), std::string::npos);
}

TEST(SqlBuilder, StarExpandsToCatalogueColumnsInOrder) {
  // Without a select parameter the query means "*", which is spelled out column by column from the
  // catalogue.
  auto plan = build("profiles", {});
  EXPECT_NE(plan.data.text.find("t0.\"id\" AS \"id\", t0.\"full_name\" AS \"full_name\""),
            std::string::npos);
  EXPECT_EQ(plan.count.text, "SELECT count(*) FROM public.\"profiles\" t0");
}

TEST(SqlBuilder, EmbedsFollowForeignKeysBothWays) {
  // leads holds the foreign key, so each lead has at most one company and the embed is a single
  // JSON object.
  auto toOne = build("leads", {{"select", "id,company:companies(name)"}});
  EXPECT_NE(toOne.data.text.find("row_to_json"), std::string::npos);
  EXPECT_NE(toOne.data.text.find("t1.\"id\" = t0.\"company_id\""), std::string::npos);
  // The same key read backwards: a company can have many leads, so the rows are gathered into a
  // JSON array.
  auto toMany = build("companies", {{"select", "id,leads(id,status)"}});
  EXPECT_NE(toMany.data.text.find("json_agg(_e)"), std::string::npos);
  EXPECT_NE(toMany.data.text.find("t1.\"company_id\" = t0.\"id\""), std::string::npos);
}

TEST(SqlBuilder, InnerEmbedFiltersParentRowsInDataAndCount) {
  // The inner embed drops leads without a matching company. The count must carry the same EXISTS,
  // or the total would not fit the rows returned.
  auto plan =
      build("leads", {{"select", "id,companies!inner(name)"}, {"companies.name", "ilike.*a*"}});
  EXPECT_NE(plan.count.text.find("EXISTS (SELECT 1 FROM public.\"companies\""), std::string::npos);
  EXPECT_NE(plan.data.text.find("EXISTS"), std::string::npos);
  // The count binds the filter value in its own list, independent of how the data statement
  // numbers it.
  EXPECT_EQ(plan.count.params.size(), 1u);
}

TEST(SqlBuilder, AmbiguousEmbedNeedsAHint) {
  // leads reaches profiles only through owner_id, companies through company_id: both unique.
  auto plan = build("leads", {{"select", "owner:owner_id(full_name)"}});
  EXPECT_NE(plan.data.text.find("t1.\"id\" = t0.\"owner_id\""), std::string::npos);
  auto c = sampleCatalogue();
  // Adds a second way from leads to profiles, so the bare table name no longer says which key to
  // follow.
  c.foreignKeys.push_back({"leads_creator_fkey", "leads", {"company_id"}, "profiles", {"id"}});
  auto q = parseReadQuery("leads", {{"select", "profiles(*)"}});
  auto ambiguous = buildRead(q.value(), c, {});
  ASSERT_FALSE(ambiguous);
  EXPECT_EQ(ambiguous.error().code, "PGRST201");
  // The constraint name picks one of the two keys and the query builds again.
  auto hinted = parseReadQuery("leads", {{"select", "profiles!leads_owner_id_fkey(*)"}});
  EXPECT_TRUE(buildRead(hinted.value(), c, {}));
}

TEST(SqlBuilder, OrderAndPaging) {
  // LIMIT takes $1 although offset comes first in the parameters: the numbers follow the place in
  // the SQL, not in the request. The order already ends with id, so no further key is added.
  auto plan =
      build("leads", {{"order", "status.desc.nullslast,id"}, {"offset", "25"}, {"limit", "25"}});
  EXPECT_NE(plan.data.text.find("ORDER BY t0.\"status\" DESC NULLS LAST, t0.\"id\" ASC LIMIT "
                                "$1::bigint OFFSET $2::bigint"),
            std::string::npos);
  EXPECT_EQ(plan.offset, 25);
  ReadOptions range;
  // Both ends of the range count: 10 to 19 is 19 - 10 + 1 = 10 rows, so the limit and the offset
  // are both "10".
  range.rangeFrom = 10;
  range.rangeTo = 19;
  auto ranged = build("leads", {}, range);
  EXPECT_EQ(ranged.data.params, (std::vector<std::optional<std::string>>{"10", "10"}));
  EXPECT_EQ(ranged.offset, 10);
}

// Paged orders end with a unique key, so that rows tying on the order keep their places.
TEST(SqlBuilder, OrdersEndWithTheUniqueKey) {
  struct Case {
    std::string relation;
    std::string order;
    std::string expected;
  };
  // The key is added only where it is missing. "id.desc,status" already has it;
  // "role,user_id.desc" has half of the members key and gets just workspace_id. my_leads lists no
  // key, so its id column serves, and stage_counts has nothing to add. Each expected text runs up
  // to LIMIT, so one column too many would fail the match.
  const std::vector<Case> cases{
      {"leads", "status.desc", "ORDER BY t0.\"status\" DESC, t0.\"id\" ASC LIMIT"},
      {"leads", "id.desc,status", "ORDER BY t0.\"id\" DESC, t0.\"status\" ASC LIMIT"},
      {"my_leads", "score.desc.nullslast",
       "ORDER BY t0.\"score\" DESC NULLS LAST, t0.\"id\" ASC LIMIT"},
      {"stage_counts", "n.desc", "ORDER BY t0.\"n\" DESC LIMIT"},
      {"members", "role,user_id.desc",
       "ORDER BY t0.\"role\" ASC, t0.\"user_id\" DESC, t0.\"workspace_id\" ASC LIMIT"},
  };
  for (const auto& c : cases) {
    auto plan = build(c.relation, {{"order", c.order}, {"limit", "25"}});
    EXPECT_NE(plan.data.text.find(c.expected), std::string::npos) << plan.data.text;
  }
  // Without an order nothing is added; the count never orders.
  auto plain = build("leads", {{"limit", "5"}});
  EXPECT_EQ(plain.data.text.find("ORDER BY"), std::string::npos);
  // The order is in the request and still stays out of the count statement.
  auto counted = build("leads", {{"order", "status"}});
  EXPECT_EQ(counted.count.text.find("ORDER BY"), std::string::npos);
}

TEST(SqlBuilder, PatternsNameTheirEscapeCharacter) {
  // The four backslashes in the checks below are two in the SQL, which an E'' string reads as one.
  // The column is cast to text so that patterns also work on other types. The filter inside the or
  // group continues the same numbering and gets $2.
  auto plan = build("companies", {{"name", "ilike.*FC\\_Nord*"}, {"or", "(name.like.a*)"}});
  EXPECT_NE(plan.data.text.find("t0.\"name\"::text ILIKE $1 ESCAPE E'\\\\'"), std::string::npos)
      << plan.data.text;
  EXPECT_NE(plan.data.text.find("t0.\"name\"::text LIKE $2 ESCAPE E'\\\\'"), std::string::npos);
  EXPECT_EQ(plan.data.params[0], std::optional<std::string>("%FC\\_Nord%"));
}

TEST(SqlBuilder, UnknownNamesGiveClearErrors) {
  struct Case {
    std::string relation;
    std::vector<QueryParam> params;
    std::string code;
  };
  // 42703 is the Postgres code for an undefined column, and it is expected wherever the name
  // occurs: select, filter, order or inside an embed. The others are an unknown relation, an embed
  // without a foreign key to follow, and a filter on an embed that the select does not contain.
  const std::vector<Case> cases{
      {"nope", {}, "PGRST205"},
      {"leads", {{"select", "nope"}}, "42703"},
      {"leads", {{"nope", "eq.1"}}, "42703"},
      {"leads", {{"order", "nope"}}, "42703"},
      {"leads", {{"select", "id,tasks(*)"}}, "PGRST200"},
      {"leads", {{"companies.name", "eq.x"}}, "PGRST108"},
      {"leads", {{"select", "companies(nope)"}}, "42703"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(buildError(c.relation, c.params).code, c.code) << c.relation;
  EXPECT_EQ(buildError("nope", {}).status, 404);
}

TEST(SqlBuilder, LogicTreesAndNegation) {
  // IS NULL binds no value, so the x of the negated condition gets $2. NOT is put around a
  // bracketed condition, which keeps it from reaching further than that condition.
  auto plan = build("leads", {{"or", "(status.eq.OPEN,and(status.is.null,id.not.eq.x))"},
                              {"owner_id", "not.is.null"}});
  EXPECT_NE(plan.data.text.find(
                "(t0.\"status\" = $1 OR (t0.\"status\" IS NULL AND NOT (t0.\"id\" = $2)))"),
            std::string::npos);
  EXPECT_NE(plan.data.text.find("NOT (t0.\"owner_id\" IS NULL)"), std::string::npos);
  // An empty list can match no row, so the filter becomes plain false and needs no parameter.
  auto emptyIn = build("leads", {{"id", "in.()"}});
  EXPECT_NE(emptyIn.data.text.find("WHERE false"), std::string::npos);
}

TEST(SqlBuilder, ConflictClauses) {
  const auto catalogue = sampleCatalogue();
  // A reference into the catalogue, which must therefore outlive it; a temporary catalogue would
  // leave it dangling.
  const RelationInfo& members = *catalogue.relation("members");
  // The columns the insert writes. A merge sets these minus the conflict target, which here leaves
  // role.
  const std::vector<std::string> written{"workspace_id", "user_id", "role"};
  struct Case {
    Resolution resolution;
    const char* onConflict;
    const char* clause;
  };
  // With Resolution::none the clause is empty even though a target is given. Blanks after a comma
  // in the target list are accepted.
  const Case cases[] = {
      {Resolution::none, "user_id", ""},
      {Resolution::mergeDuplicates, "workspace_id,user_id",
       " ON CONFLICT (\"workspace_id\", \"user_id\") DO UPDATE SET \"role\" = EXCLUDED.\"role\""},
      // Without a target the primary key is the target.
      {Resolution::mergeDuplicates, "",
       " ON CONFLICT (\"workspace_id\", \"user_id\") DO UPDATE SET \"role\" = EXCLUDED.\"role\""},
      {Resolution::ignoreDuplicates, "workspace_id, user_id",
       " ON CONFLICT (\"workspace_id\", \"user_id\") DO NOTHING"},
      // Nothing left to set once the target is taken out: the row stays as it is.
      {Resolution::mergeDuplicates, "workspace_id,user_id,role",
       " ON CONFLICT (\"workspace_id\", \"user_id\", \"role\") DO NOTHING"},
  };
  for (const auto& c : cases) {
    auto clause = buildConflictClause(members, written, c.resolution, c.onConflict);
    ASSERT_TRUE(clause) << c.onConflict << ": " << clause.error().message;
    EXPECT_EQ(clause.value(), c.clause) << c.onConflict;
  }
  // Each name in the target must be a known column. The empty name left by a trailing or doubled
  // comma counts as unknown too.
  for (const char* bad : {"nope", "user_id,", "user_id,,role", "user_id;drop"}) {
    auto clause = buildConflictClause(members, written, Resolution::mergeDuplicates, bad);
    ASSERT_FALSE(clause) << bad;
    EXPECT_EQ(clause.error().code, "42703") << bad;
  }
  // No target is given and the relation has no primary key to fall back on, so there is nothing to
  // merge by.
  auto keyless = buildConflictClause(*catalogue.relation("my_leads"), {"score"},
                                     Resolution::mergeDuplicates, "");
  ASSERT_FALSE(keyless);
  EXPECT_EQ(keyless.error().code, "PGRST100");
}

TEST(SqlBuilder, QuotesIdentifiersAndArrays) {
  // A quote inside an identifier is doubled, while in an array item quotes and backslashes get a
  // backslash in front: a\b becomes "a\\b".
  EXPECT_EQ(quoteIdent("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(arrayLiteral({"x", "a\\b", "q\""}), "{\"x\",\"a\\\\b\",\"q\\\"\"}");
}

}  // namespace
}  // namespace rivo::backend
