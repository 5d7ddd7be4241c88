/*
 * Parses the parameters of a REST read into a ReadQuery: a select tree, and per embed path the
 * filters, order, limit and offset. parseReadQuery splits a dotted key into path and last word,
 * and the last word picks the parser for the value. Select lists and logic trees recurse, cutting
 * their text with splitTopLevel and passing inner parentheses down one depth further. Errors
 * travel back as Result values, and the first one ends the parse. Names are checked with
 * isPlainName, while filter values are kept as text in the conditions.
 */
#include "rest_query.h"

#include "rivo/names.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace rivo::backend {
namespace {

// Bounds the recursion that request text can cause. Depth starts at 0 and is refused at 8, so
// eight embeds or logic groups may nest and a ninth fails.
constexpr int kMaxDepth = 8;
constexpr std::size_t kMaxListItems = 1000;

Error fail(const std::string& what) {
  return Error{what};
}

// Splits at commas outside parentheses and double quotes. Quotes may escape with a backslash.
Result<std::vector<std::string>> splitTopLevel(const std::string& text) {
  std::vector<std::string> parts;
  std::string current;
  int depth = 0;
  bool quoted = false;
  // Example: `id.in.(1,2),or(a.eq.1,b.eq.2)` gives two parts, because the inner commas sit at
  // depth 1. Those are split by a later call on the inner text. Quotes and backslashes stay in the
  // parts for unquote to remove.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      current += c;
      // The escaped character is taken along at once, so that `\"` does not close the quote.
      if (c == '\\' && i + 1 < text.size()) {
        current += text[++i];
      } else if (c == '"') {
        quoted = false;
      }
      continue;
    }
    if (c == '"' &&
        (current.empty() || current.back() == '.')) {  // quotes open a value, not mid-word
      quoted = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // Checked at once and not just at the end: "a)(b" closes before it opens, though its count
      // returns to 0.
      if (--depth < 0) return fail("unbalanced parentheses");
    } else if (c == ',' && depth == 0) {
      parts.push_back(std::move(current));
      current.clear();
      continue;
    }
    current += c;
  }
  if (quoted) return fail("unterminated quote");
  if (depth != 0) return fail("unbalanced parentheses");
  // The last part is added even when empty, so empty text gives one empty part and not an empty
  // list. Callers that allow empty text test for it first.
  parts.push_back(std::move(current));
  return parts;
}

// Removes surrounding double quotes and their backslash escapes; plain text stays as is.
std::string unquote(const std::string& s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return s;
  std::string out;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    // The bound keeps the closing quote from being taken as an escaped character. `"a\"b"` becomes
    // a"b.
    if (s[i] == '\\' && i + 2 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

// `s` without the blanks at either end.
std::string trimBlanks(const std::string& s) {
  // isspace is undefined for negative values, and bytes of UTF-8 text can be negative where char
  // is signed, hence the cast.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && blank(s[begin])) ++begin;
  while (end > begin && blank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// For select and order text, where blanks outside quotes are mere layout. Logic trees use
// trimBlanks instead, since their values may contain blanks.
std::string stripBlanks(const std::string& s) {
  std::string out;
  bool quoted = false;
  for (char c : s) {
    if (c == '"') quoted = !quoted;
    if (!quoted && std::isspace(static_cast<unsigned char>(c)) != 0) continue;
    out += c;
  }
  return out;
}

// Declared ahead because parseItem calls it for the children of an embed. `depth` is the number of
// embeds around the text.
Result<std::vector<SelectItem>> parseItems(const std::string& text, int depth);

Result<SelectItem> parseItem(const std::string& raw, int depth) {
  if (raw.empty()) return fail("empty select item");
  if (raw == "*") return SelectItem{SelectItem::Kind::Star, "*", "", false, "", {}};
  std::string text = raw;
  SelectItem item;
  const auto paren = text.find('(');
  const auto colon = text.find(':');
  // A colon after the parenthesis belongs to a child: in "posts(t:title)" the alias is that of
  // title, not of posts. In "author:users!inner(id,name)" the alias is author, and the rest is
  // parsed as users with the modifier inner and the body "id,name".
  if (colon != std::string::npos && (paren == std::string::npos || colon < paren)) {
    if (colon + 1 < text.size() && text[colon + 1] == ':') return fail("casts are not supported");
    item.alias = text.substr(0, colon);
    if (!isPlainName(item.alias)) return fail("invalid alias \"" + item.alias + "\"");
    text = text.substr(colon + 1);
  }
  std::string head = text;
  std::string body;
  const auto open = text.find('(');
  if (open != std::string::npos) {
    // With the last character known to be ")", the length of the body below cannot underflow. Text
    // such as "a(b)c(d)" passes this test, but its body "b)c(d" then fails as unbalanced in
    // splitTopLevel.
    if (text.back() != ')') return fail("invalid embed \"" + raw + "\"");
    head = text.substr(0, open);
    body = text.substr(open + 1, text.size() - open - 2);
    item.kind = SelectItem::Kind::Embed;
  }
  // head: name, then any number of "!inner", "!left" or "!hint".
  std::size_t bang = head.find('!');
  item.name = head.substr(0, bang);
  if (!isPlainName(item.name)) return fail("invalid name \"" + item.name + "\" in select");
  while (bang != std::string::npos) {
    const std::size_t next = head.find('!', bang + 1);
    // Without a further "!", the count is npos, which takes the rest of the head.
    const std::string mod =
        head.substr(bang + 1, next == std::string::npos ? next : next - bang - 1);
    if (item.kind != SelectItem::Kind::Embed) return fail("\"!\" is only allowed on embeds");
    if (mod == "inner") {
      item.inner = true;
    } else if (mod == "left") {
      item.inner = false;
    } else if (isPlainName(mod) && item.hint.empty()) {
      // One hint per embed: a second one falls through to the error. "inner" and "left" are
      // matched earlier and so cannot be hints; if both are given, the later one counts.
      item.hint = mod;
    } else {
      return fail("invalid embed modifier \"" + mod + "\"");
    }
    bang = next;
  }
  if (item.kind == SelectItem::Kind::Embed) {
    if (depth >= kMaxDepth) return fail("embeds nested too deeply");
    // "posts()" is accepted and leaves the children empty; parseItems would refuse the empty text.
    if (!body.empty()) {
      auto children = parseItems(body, depth + 1);
      if (!children) return Error{children.error()};
      item.children = std::move(children.value());
    }
  }
  return item;
}

Result<std::vector<SelectItem>> parseItems(const std::string& text, int depth) {
  auto parts = splitTopLevel(text);
  if (!parts) return Error{parts.error()};
  std::vector<SelectItem> items;
  for (const auto& part : parts.value()) {
    auto item = parseItem(part, depth);
    if (!item) return Error{item.error()};
    items.push_back(std::move(item.value()));
  }
  return items;
}

Result<std::int64_t> parseCount(const std::string& text, const char* what) {
  std::int64_t n = 0;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, n);
  // The whole text must be digits: "10x" stops before the end and "-1" is below zero, so both are
  // refused. The upper limit of 1,000,000,000 itself is still accepted.
  if (text.empty() || ec != std::errc{} || ptr != end || n < 0 || n > 1'000'000'000) {
    return fail(std::string("invalid ") + what + " \"" + text + "\"");
  }
  return n;
}

Result<FilterNode> parseLogicItem(const std::string& item, int depth);

// `text` still has its outer parentheses. An empty group "()" is refused, because splitting
// nothing gives one empty item, which has no dot.
Result<FilterNode> parseLogicBody(bool isOr, bool negated, const std::string& text, int depth) {
  if (depth >= kMaxDepth) return fail("logic tree nested too deeply");
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
    return fail("logic tree must be wrapped in parentheses");
  }
  auto parts = splitTopLevel(text.substr(1, text.size() - 2));
  if (!parts) return Error{parts.error()};
  FilterNode node;
  node.kind = isOr ? FilterNode::Kind::Or : FilterNode::Kind::And;
  node.negated = negated;
  // Blanks around an item are layout; blanks inside a value are part of it ("Max Müller").
  for (const auto& part : parts.value()) {
    auto child = parseLogicItem(trimBlanks(part), depth + 1);
    if (!child) return Error{child.error()};
    node.children.push_back(std::move(child.value()));
  }
  return node;
}

Result<FilterNode> parseLogicItem(const std::string& item, int depth) {
  std::string text = item;
  bool negated = false;
  // "not." is removed here just before a group. For a single condition the negation follows the
  // column, as in "a.not.eq.1", and parseCondition reads it.
  if (text.rfind("not.", 0) == 0 &&
      (text.rfind("not.and(", 0) == 0 || text.rfind("not.or(", 0) == 0)) {
    negated = true;
    text = text.substr(4);
  }
  // Cutting three characters, or two for "or", leaves the opening parenthesis in place for
  // parseLogicBody. A column called "and" still works, as "and.eq.1" has no parenthesis there.
  if (text.rfind("and(", 0) == 0) return parseLogicBody(false, negated, text.substr(3), depth);
  if (text.rfind("or(", 0) == 0) return parseLogicBody(true, negated, text.substr(2), depth);
  const auto dot = text.find('.');
  if (dot == std::string::npos) return fail("invalid logic tree item \"" + item + "\"");
  auto cond = parseCondition(text.substr(0, dot), text.substr(dot + 1));
  if (!cond) return Error{cond.error()};
  // Quotes here protect commas and parentheses from the split, so they are removed once the item
  // is cut out. The items of an "in" list were already unquoted by parseCondition.
  if (cond.value().op != FilterOp::In) cond.value().value = unquote(cond.value().value);
  FilterNode leaf;
  leaf.condition = std::move(cond.value());
  return leaf;
}

// Gives at least one part, even for an empty key, so callers may use the first and last part
// without a check. Empty parts are kept: "a..b" gives three.
std::vector<std::string> splitDots(const std::string& key) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto dot = key.find('.', start);
    parts.push_back(key.substr(start, dot == std::string::npos ? dot : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

// A like/ilike value as a pattern: "*" is the URL-friendly spelling of "%", while an escaped
// character ("\*", "\%", "\_", "\\") is kept with its backslash, which the SQL names as the
// escape character, so it matches only itself.
std::string likePattern(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Taking the pair together matters for `\\*`: the escaped backslash is copied whole, and the
    // star after it still becomes "%".
    if (value[i] == '\\' && i + 1 < value.size()) {
      out += value[i];
      out += value[++i];
    } else {
      out += value[i] == '*' ? '%' : value[i];
    }
  }
  return out;
}

}  // namespace

// Finds the entry of this path or adds an empty one. Use the reference before the next call, which
// may add an entry and move the others. The empty path is the relation itself.
LevelOptions& ReadQuery::level(const std::vector<std::string>& path) {
  for (auto& l : levels) {
    if (l.path == path) return l;
  }
  levels.push_back(LevelOptions{path, {}, {}, std::nullopt, std::nullopt});
  return levels.back();
}

const LevelOptions* ReadQuery::findLevel(const std::vector<std::string>& path) const {
  for (const auto& l : levels) {
    if (l.path == path) return &l;
  }
  return nullptr;
}

Result<std::vector<SelectItem>> parseSelect(const std::string& text) {
  const std::string compact = stripBlanks(text);
  // Empty or blank text gives an empty list and not the "empty select item" error.
  if (compact.empty()) return std::vector<SelectItem>{};
  return parseItems(compact, 0);
}

Result<Condition> parseCondition(const std::string& column, const std::string& text) {
  if (!isPlainName(column)) return fail("invalid column \"" + column + "\" in filter");
  Condition cond;
  cond.column = column;
  std::string rest = text;
  if (rest.rfind("not.", 0) == 0) {
    cond.negated = true;
    rest = rest.substr(4);
  }
  // Splits at the first dot after the optional "not.", so the value may contain dots: "eq.1.5"
  // compares with "1.5".
  const auto dot = rest.find('.');
  if (dot == std::string::npos)
    return fail("invalid filter \"" + text + "\" on \"" + column + "\"");
  const std::string op = rest.substr(0, dot);
  const std::string value = rest.substr(dot + 1);
  static const std::pair<const char*, FilterOp> kOps[] = {
      {"eq", FilterOp::Eq},     {"neq", FilterOp::Neq},     {"lt", FilterOp::Lt},
      {"gt", FilterOp::Gt},     {"gte", FilterOp::Gte},     {"lte", FilterOp::Lte},
      {"like", FilterOp::Like}, {"ilike", FilterOp::Ilike}, {"in", FilterOp::In},
      {"is", FilterOp::Is}};
  bool known = false;
  for (const auto& [name, code] : kOps) {
    if (op == name) {
      cond.op = code;
      known = true;
    }
  }
  if (!known) return fail("unknown operator \"" + op + "\" on \"" + column + "\"");
  switch (cond.op) {
    case FilterOp::In: {
      if (value.size() < 2 || value.front() != '(' || value.back() != ')') {
        return fail("\"in\" needs a list in parentheses on \"" + column + "\"");
      }
      const std::string inner = value.substr(1, value.size() - 2);
      // "in.()" is valid and leaves the list empty. Otherwise `1,"a,b"` gives the two items 1 and
      // a,b.
      if (!inner.empty()) {
        auto items = splitTopLevel(inner);
        if (!items) return Error{items.error()};
        if (items.value().size() > kMaxListItems)
          return fail("list too long on \"" + column + "\"");
        for (const auto& item : items.value()) cond.list.push_back(unquote(item));
      }
      break;
    }
    case FilterOp::Is:
      if (value != "null" && value != "true" && value != "false" && value != "unknown") {
        return fail("\"is\" takes null, true, false or unknown on \"" + column + "\"");
      }
      cond.value = value;
      break;
    case FilterOp::Like:
    case FilterOp::Ilike:
      cond.value = likePattern(value);
      break;
    default:
      cond.value = value;
  }
  return cond;
}

Result<FilterNode> parseLogic(bool isOr, bool negated, const std::string& text) {
  return parseLogicBody(isOr, negated, trimBlanks(text), 0);
}

Result<std::vector<OrderTerm>> parseOrder(const std::string& text) {
  auto parts = splitTopLevel(stripBlanks(text));
  if (!parts) return Error{parts.error()};
  std::vector<OrderTerm> terms;
  for (const auto& part : parts.value()) {
    const auto words = splitDots(part);
    OrderTerm term;
    term.column = words[0];
    if (!isPlainName(term.column)) return fail("invalid order column \"" + term.column + "\"");
    if (words.size() > 3) return fail("invalid order term \"" + part + "\"");
    // A direction counts just after the column, so "name.desc.nullslast" is valid and
    // "name.nullslast.desc" is refused.
    for (std::size_t i = 1; i < words.size(); ++i) {
      const auto& w = words[i];
      if (w == "asc" && i == 1) {
        term.descending = false;
      } else if (w == "desc" && i == 1) {
        term.descending = true;
      } else if (w == "nullsfirst" && !term.nullsFirst) {
        term.nullsFirst = true;
      } else if (w == "nullslast" && !term.nullsFirst) {
        term.nullsFirst = false;
      } else {
        return fail("invalid order term \"" + part + "\"");
      }
    }
    terms.push_back(std::move(term));
  }
  return terms;
}

Result<ReadQuery> parseReadQuery(const std::string& relation, const std::vector<QueryParam>& params,
                                 const std::vector<std::string>& ignore) {
  ReadQuery q;
  q.relation = relation;
  bool selectSeen = false;
  for (const auto& [key, value] : params) {
    // Tested before the names are checked, so an ignored key may have a form that would otherwise
    // be an error.
    if (std::find(ignore.begin(), ignore.end(), key) != ignore.end()) continue;
    if (key == "select") {
      if (selectSeen) return fail("\"select\" given twice");
      selectSeen = true;
      auto items = parseSelect(value);
      if (!items) return Error{"failed to parse select parameter: " + items.error()};
      q.select = std::move(items.value());
      continue;
    }
    // The last word says what the parameter is and the words before it which embed it applies to:
    // "posts.comments.limit" sets the limit at the path posts, comments, and plain "limit" that of
    // the relation.
    auto words = splitDots(key);
    for (const auto& w : words) {
      if (!isPlainName(w)) return fail("invalid parameter \"" + key + "\"");
    }
    const std::string last = words.back();
    words.pop_back();
    if (last == "order" || last == "limit" || last == "offset") {
      auto& level = q.level(words);
      if (last == "order") {
        auto terms = parseOrder(value);
        if (!terms) return Error{"failed to parse order: " + terms.error()};
        // A repeated order, limit or offset replaces the earlier one at its level, whereas filters
        // and logic trees add up.
        level.order = std::move(terms.value());
      } else {
        auto n = parseCount(value, last.c_str());
        if (!n) return Error{n.error()};
        (last == "limit" ? level.limit : level.offset) = n.value();
      }
      continue;
    }
    if (last == "or" || last == "and") {
      bool negated = false;
      // "posts.not.or" negates the group at the path posts; "not" must be removed before the path
      // is looked up.
      if (!words.empty() && words.back() == "not") {
        negated = true;
        words.pop_back();
      }
      auto node = parseLogic(last == "or", negated, value);
      if (!node) return Error{"failed to parse logic tree: " + node.error()};
      q.level(words).filters.push_back(std::move(node.value()));
      continue;
    }
    // Whatever is left is a filter on a column. Quotes in its value are kept as text here, unlike
    // in a logic tree, because no list is split around it.
    auto cond = parseCondition(last, value);
    if (!cond) return Error{"failed to parse filter: " + cond.error()};
    FilterNode leaf;
    leaf.condition = std::move(cond.value());
    q.level(words).filters.push_back(std::move(leaf));
  }
  return q;
}

}  // namespace rivo::backend
