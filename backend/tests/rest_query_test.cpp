/*
 * Checks the parsers that turn the parts of a REST read request into typed trees. Each parser
 * returns a result that tests true on success and otherwise carries an error text, so the tests
 * first assert the result and then read value(). The small grammars (select, condition, logic,
 * order) are tested alone, then parseReadQuery is tested on a whole parameter list, which it sorts
 * by embed path. parseQueryString works at the step before that and gives decoded QueryParam
 * pairs.
 */
#include "rest_query.h"

#include <gtest/gtest.h>

namespace rivo::backend {
namespace {

TEST(ParseSelect, ColumnsStarAliasesAndEmbeds) {
  // An embed reads as alias:table!hint(children). The word after "!" becomes the hint, except
  // "inner", which sets the inner flag instead. The blank before "name" must not end up in the
  // column name.
  auto items =
      parseSelect("id, name,owner:profiles!owner_id(full_name),members:workspace_members!inner(*)");
  ASSERT_TRUE(items) << items.error();
  const auto& v = items.value();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].kind, SelectItem::Kind::Column);
  EXPECT_EQ(v[1].name, "name");
  EXPECT_EQ(v[2].kind, SelectItem::Kind::Embed);
  EXPECT_EQ(v[2].alias, "owner");
  EXPECT_EQ(v[2].name, "profiles");
  EXPECT_EQ(v[2].hint, "owner_id");
  EXPECT_FALSE(v[2].inner);
  ASSERT_EQ(v[2].children.size(), 1u);
  EXPECT_EQ(v[2].children[0].name, "full_name");
  EXPECT_TRUE(v[3].inner);
  EXPECT_EQ(v[3].children[0].kind, SelectItem::Kind::Star);
  // The alias wins over the table name: this item embeds workspace_members, yet its key is
  // "members".
  EXPECT_EQ(v[3].key(), "members");
}

TEST(ParseSelect, RejectsMalformedLists) {
  // Wrong order counts as well as wrong number: "a)b(" has one bracket of each kind and still
  // fails. "id!inner" fails because the marker belongs to an embed, and there is no child list in
  // brackets.
  for (const char* bad : {"id,,name", "a(b", "a)b(", "x:y:z", "id::text", "na-me",
                          "rel!bogus!more(*)", "id!inner", "a(b(c(d(e(f(g(h(i(j))))))))))"}) {
    EXPECT_FALSE(parseSelect(bad)) << bad;
  }
}

struct ConditionCase {
  const char* text;
  FilterOp op;
  // True when the text starts with "not."; op then holds the operator that follows it.
  bool negated;
  // The value expected after parsing, which can differ from the text: "ilike.*x*" is stored as
  // "%x%".
  const char* value;
};

class ParseConditionTest : public ::testing::TestWithParam<ConditionCase> {};

// Runs once for each row of the Ops list below.
TEST_P(ParseConditionTest, ReadsOperatorAndValue) {
  const auto& c = GetParam();
  auto cond = parseCondition("col", c.text);
  ASSERT_TRUE(cond) << cond.error();
  EXPECT_EQ(cond.value().op, c.op);
  EXPECT_EQ(cond.value().negated, c.negated);
  EXPECT_EQ(cond.value().value, c.value);
}

// The operator ends at its dot and the rest is value, so "neq.a.b" gives "a.b". For like and ilike
// an unescaped star becomes "%". In the row "like.a\\\\*" the parser sees two backslashes and a
// star: the first backslash escapes the second, so the star is free and turns into "%". A lone
// backslash at the end has nothing to escape and is kept. "eq." is valid and compares with the
// empty string.
INSTANTIATE_TEST_SUITE_P(
    Ops, ParseConditionTest,
    ::testing::Values(
        ConditionCase{"eq.5", FilterOp::Eq, false, "5"},
        ConditionCase{"neq.a.b", FilterOp::Neq, false, "a.b"},
        ConditionCase{"lt.2026-01-01", FilterOp::Lt, false, "2026-01-01"},
        ConditionCase{"gt.1", FilterOp::Gt, false, "1"},
        ConditionCase{"gte.1", FilterOp::Gte, false, "1"},
        ConditionCase{"lte.1", FilterOp::Lte, false, "1"},
        ConditionCase{"ilike.*Mü ller*", FilterOp::Ilike, false, "%Mü ller%"},
        ConditionCase{"ilike.%a%", FilterOp::Ilike, false, "%a%"},
        // Escaped characters keep their backslash and stay literal ("\*" is a star, not "%").
        ConditionCase{"ilike.*50\\%*", FilterOp::Ilike, false, "%50\\%%"},
        ConditionCase{"ilike.*a\\*b*", FilterOp::Ilike, false, "%a\\*b%"},
        ConditionCase{"like.FC\\_Nord", FilterOp::Like, false, "FC\\_Nord"},
        ConditionCase{"like.a\\\\*", FilterOp::Like, false, "a\\\\%"},
        ConditionCase{"ilike.end\\", FilterOp::Ilike, false, "end\\"},
        ConditionCase{"is.null", FilterOp::Is, false, "null"},
        ConditionCase{"not.is.null", FilterOp::Is, true, "null"},
        ConditionCase{"eq.", FilterOp::Eq, false, ""}));

TEST(ParseCondition, InListsKeepQuotedCommas) {
  // Quotes keep a comma inside an item, a backslash keeps a quote inside the quotes, and the comma
  // before the closing bracket adds an empty last item. That makes four items.
  auto cond = parseCondition("id", R"(in.(a,"b,c","d\"e",))");
  ASSERT_TRUE(cond) << cond.error();
  EXPECT_EQ(cond.value().list, (std::vector<std::string>{"a", "b,c", "d\"e", ""}));
  // A quote opens a quoted item only at the item's start. Here it stands after x, so it is plain
  // text and the comma still splits: x"y and z.
  auto inner = parseCondition("id", R"(in.(x"y,z))");
  ASSERT_TRUE(inner) << inner.error();
  EXPECT_EQ(inner.value().list, (std::vector<std::string>{"x\"y", "z"}));
  // Empty brackets mean no items at all, not one empty string. The SQL builder turns this into a
  // condition that is false for every row.
  auto empty = parseCondition("id", "in.()");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty.value().list.empty());
}

TEST(ParseCondition, RejectsUnknownOrMalformed) {
  // The reasons differ: "eq" has no dot, "in.a,b" has no brackets and "in.(a" never closes them,
  // "is.maybe" is no value that "is" takes, "not." has no operator after it, and fts and cs are
  // not among the accepted operators.
  for (const char* bad : {"eq", "fts.x", "in.a,b", "in.(a", "is.maybe", "not.", "cs.{1}"}) {
    EXPECT_FALSE(parseCondition("col", bad)) << bad;
  }
  // The condition is well formed in these two, so the refusal comes from the column name.
  EXPECT_FALSE(parseCondition("bad name", "eq.1"));
  EXPECT_FALSE(parseCondition("a;drop", "eq.1"));
}

TEST(ParseLogic, NestedGroups) {
  // The kind of the root is not in the text but comes from the first argument: true makes it an
  // Or. Commas split only at the group's own depth, so the ones inside and(...), in.(1,2) and the
  // quoted title do not count.
  auto node = parseLogic(
      true, false,
      R"((name.ilike.*x*,and(status.eq.OPEN,due_at.is.null),not.or(a.eq.1,b.in.(1,2)),title.eq."a,b"))");
  ASSERT_TRUE(node) << node.error();
  const auto& n = node.value();
  EXPECT_EQ(n.kind, FilterNode::Kind::Or);
  ASSERT_EQ(n.children.size(), 4u);
  EXPECT_EQ(n.children[0].condition.column, "name");
  EXPECT_EQ(n.children[1].kind, FilterNode::Kind::And);
  EXPECT_EQ(n.children[1].children.size(), 2u);
  // "not." before a group negates the whole group; kind still says Or, and the flag holds the
  // negation.
  EXPECT_EQ(n.children[2].kind, FilterNode::Kind::Or);
  EXPECT_TRUE(n.children[2].negated);
  EXPECT_EQ(n.children[2].children[1].condition.list, (std::vector<std::string>{"1", "2"}));
  // Inside a group the quotes only protect the value and are not part of it.
  EXPECT_EQ(n.children[3].condition.value, "a,b");
}

TEST(ParseLogic, KeepsBlanksInsideValuesAndDropsThemAroundItems) {
  // Blanks next to brackets and commas are dropped, while those within a value stay: "city.eq.Bad
  // Tölz ," gives "Bad Tölz". The star rule for ilike holds inside groups too.
  auto node = parseLogic(
      true, false, " ( title.ilike.*Max Müller* , and( city.eq.Bad Tölz ,name.eq.\" a \") ) ");
  ASSERT_TRUE(node) << node.error();
  const auto& n = node.value();
  ASSERT_EQ(n.children.size(), 2u);
  EXPECT_EQ(n.children[0].condition.column, "title");
  EXPECT_EQ(n.children[0].condition.value, "%Max Müller%");
  ASSERT_EQ(n.children[1].children.size(), 2u);
  EXPECT_EQ(n.children[1].children[0].condition.value, "Bad Tölz");
  // Quotes are the way to keep blanks at the ends of a value.
  EXPECT_EQ(n.children[1].children[1].condition.value, " a ");
}

TEST(ParseLogic, RejectsMalformed) {
  // The outer brackets are required, even for one condition. In the third text the inner group
  // closes and the outer one does not; "(a)" names a column without a condition.
  for (const char* bad : {"a.eq.1", "(a.eq.1", "(and(a.eq.1)", "(a)", "(\"unterminated)"}) {
    EXPECT_FALSE(parseLogic(true, false, bad)) << bad;
  }
}

TEST(ParseOrder, DirectionsAndNulls) {
  // nullsFirst has three states: true, false, and unset when the term says nothing about nulls.
  // The direction is ascending unless "desc" is given.
  auto terms = parseOrder("created_at.desc.nullslast,name,rank.asc.nullsfirst");
  ASSERT_TRUE(terms) << terms.error();
  const auto& t = terms.value();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_TRUE(t[0].descending);
  EXPECT_EQ(t[0].nullsFirst, std::optional<bool>(false));
  EXPECT_FALSE(t[1].descending);
  EXPECT_FALSE(t[1].nullsFirst.has_value());
  EXPECT_EQ(t[2].nullsFirst, std::optional<bool>(true));
  // A term takes at most one direction and one nulls word, and an empty order is an error rather
  // than an empty list.
  for (const char* bad :
       {"a.up", "a.desc.asc", "a.nullslast.nullsfirst", "", "a.desc.nullslast.x"}) {
    EXPECT_FALSE(parseOrder(bad)) << bad;
  }
}

TEST(ParseReadQuery, SortsParametersIntoLevels) {
  // A dotted name such as "company.order" belongs to the embed named before the dot; a plain name
  // belongs to the top level. Words like order and limit are settings, and other names are filters
  // on a column.
  auto q = parseReadQuery("leads", {{"select", "id,company:companies(name)"},
                                    {"status", "eq.OPEN"},
                                    {"or", "(a.eq.1,b.eq.2)"},
                                    {"company.name", "ilike.*x*"},
                                    {"company.order", "name.desc"},
                                    {"order", "created_at.desc"},
                                    {"limit", "25"},
                                    {"offset", "50"}});
  ASSERT_TRUE(q) << q.error();
  // The empty path stands for the top level.
  const auto* top = q.value().findLevel({});
  ASSERT_NE(top, nullptr);
  // The status filter and the or group count as one filter each; select, order, limit and offset
  // add none.
  EXPECT_EQ(top->filters.size(), 2u);
  EXPECT_EQ(top->limit, std::optional<std::int64_t>(25));
  EXPECT_EQ(top->offset, std::optional<std::int64_t>(50));
  // The path uses the alias from the select, "company", and not the table name "companies".
  const auto* company = q.value().findLevel({"company"});
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->filters.size(), 1u);
  EXPECT_EQ(company->order.size(), 1u);
}

TEST(ParseReadQuery, RejectsBadParameters) {
  EXPECT_FALSE(parseReadQuery("t", {{"limit", "-1"}}));
  EXPECT_FALSE(parseReadQuery("t", {{"limit", "ten"}}));
  // This number would fit into the 64-bit offset, so the parser holds a tighter bound than the
  // type does.
  EXPECT_FALSE(parseReadQuery("t", {{"offset", "99999999999"}}));
  // A second select is refused instead of replacing the first or being merged with it.
  EXPECT_FALSE(parseReadQuery("t", {{"select", "a"}, {"select", "b"}}));
  EXPECT_FALSE(parseReadQuery("t", {{"a b", "eq.1"}}));
  EXPECT_FALSE(parseReadQuery("t", {{"x", "nonsense"}}));
}

TEST(QueryString, SplitsAndDecodes) {
  // The empty piece between the two "&" signs is skipped, which leaves four parameters. "+" stands
  // for a blank in names as well as values, and a name without "=" gets an empty value.
  auto p = parseQueryString("select=id%2Cname&name=ilike.%25M%C3%BCller%25&a+b=c+d&&empty");
  ASSERT_TRUE(p) << p.error();
  ASSERT_EQ(p.value().size(), 4u);
  EXPECT_EQ(p.value()[0], (QueryParam{"select", "id,name"}));
  EXPECT_EQ(p.value()[1], (QueryParam{"name", "ilike.%Müller%"}));
  EXPECT_EQ(p.value()[2], (QueryParam{"a b", "c d"}));
  EXPECT_EQ(p.value()[3], (QueryParam{"empty", ""}));
  // A cut or non-hex escape fails the whole query string. Object paths are treated differently:
  // decodePathEscapes leaves such text as it is.
  EXPECT_FALSE(parseQueryString("a=%2"));
  EXPECT_FALSE(parseQueryString("a=%zz"));
}

}  // namespace
}  // namespace rivo::backend
