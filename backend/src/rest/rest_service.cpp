/*
 * Answers REST requests by turning them into SQL, running it under the caller's identity and
 * shaping the result as an HTTP response. handle picks the path from name and method: read for GET
 * and HEAD, write for POST and PATCH, call for names under rpc/. These parse the request, look
 * names up in the catalogue with one refresh if the name is missing, bind the values, run one
 * transaction and read the result columns by position. Those positions are fixed by the SQL text,
 * so a statement and the code reading its answer have to change together.
 */
#include "rest_service.h"

#include <algorithm>
#include <iostream>

#include "json_body.h"
#include "range_header.h"
#include "rest_query.h"
#include "rivo/names.h"
#include "sealed_arguments.h"
#include "sql_builder.h"

namespace rivo::backend {
namespace {

constexpr const char* kTakeQueuedMailSql = "SELECT outbox.take_for_delivery()";
// Raised by rivo_meta.refuse_large_answer when a read passes its limits (answered 413).
constexpr const char* kTooLargeSqlstate = "PT413";

HttpResponse errorResponse(const ApiError& e) {
  return HttpResponse::json(e.status, e.toJson());
}

bool prefers(const HttpRequest& r, const std::string& what) {
  return r.header("prefer").find(what) != std::string::npos;
}

// The three kinds of count get the same treatment: read runs an exact count(*) for planned and
// estimated too.
bool wantsCount(const HttpRequest& r) {
  return prefers(r, "count=exact") || prefers(r, "count=planned") || prefers(r, "count=estimated");
}

// A text that PostgreSQL would cut short or refuse as a parameter.
bool hasNul(const std::string& s) {
  return s.find('\0') != std::string::npos;
}

// A JSON argument as the text form PostgreSQL reads for `type`. A json or jsonb parameter gets the
// value as JSON, a text given for it included.
std::optional<std::string> argumentText(const nlohmann::json& v, const std::string& type) {
  // A JSON null becomes SQL NULL before the type is looked at, so even a jsonb parameter gets SQL
  // NULL and not the JSON value null.
  if (v.is_null()) return std::nullopt;
  if (type == "json" || type == "jsonb") return v.dump();
  if (v.is_string()) return v.get<std::string>();
  const bool pgArray = type.size() > 2 && type.compare(type.size() - 2, 2, "[]") == 0;
  if (v.is_array() && pgArray) {
    // Builds a PostgreSQL array literal. ["a,b", null, 3] becomes {"a,b",NULL,"3"}: the quotes
    // keep the comma inside one element, and the bare NULL differs from a quoted text "NULL".
    std::string out = "{";
    bool first = true;
    for (const auto& item : v) {
      out += first ? "" : ",";
      first = false;
      if (item.is_null()) {
        out += "NULL";
        continue;
      }
      const std::string text = item.is_string() ? item.get<std::string>() : item.dump();
      out += '"';
      for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
      }
      out += '"';
    }
    return out + "}";
  }
  return v.dump();
}

}  // namespace

HttpResponse RestService::handle(const HttpRequest& request, const Identity& identity,
                                 const std::string& name) {
  if (name.rfind("rpc/", 0) == 0) {
    const std::string fn = name.substr(4);
    if (!isPlainName(fn))
      return errorResponse({404, "PGRST202", "Could not find the function public." + fn, "", ""});
    if (request.method != "POST") {
      return errorResponse({405, "PGRST101", "Only POST is supported for functions", "", ""});
    }
    return call(request, identity, fn);
  }
  if (!isPlainName(name)) {
    return errorResponse({404, "PGRST205",
                          "Could not find the table 'public." + name + "' in the schema cache", "",
                          ""});
  }
  if (request.method == "GET" || request.method == "HEAD") return read(request, identity, name);
  if (request.method == "POST" || request.method == "PATCH") return write(request, identity, name);
  return errorResponse({405, "PGRST101", "Unsupported method " + request.method, "", ""});
}

HttpResponse RestService::read(const HttpRequest& request, const Identity& identity,
                               const std::string& relation) {
  auto params = parseQueryString(request.query);
  if (!params) return errorResponse({400, "PGRST100", params.error(), "", ""});
  auto query = parseReadQuery(relation, params.value());
  if (!query) return errorResponse({400, "PGRST100", query.error(), "", ""});

  ReadOptions options;
  options.single =
      request.header("accept").find("application/vnd.pgrst.object+json") != std::string::npos;
  // The range lands in options, and buildRead applies it only when the query string gives neither
  // limit nor offset.
  if (!parseRangeHeader(request.header("range"), options))
    return errorResponse({400, "PGRST103", "Requested range not satisfiable", "", ""});
  auto catalogue = catalogue_.get();
  // A relation missing from the cached catalogue may have been created since it was loaded, so it
  // is refreshed once before buildRead answers 404.
  if (catalogue->relation(relation) == nullptr) catalogue = catalogue_.refresh();
  auto plan = buildRead(query.value(), *catalogue, options, limits_.read);
  if (!plan) return errorResponse(plan.error());

  const bool head = request.method == "HEAD";
  const bool count = wantsCount(request);
  std::vector<Statement> statements;
  // Data goes first and the count last, which lets the code below use front and back for them. A
  // HEAD request has no data statement, so the count runs even if no total was asked for;
  // otherwise there would be nothing to run and no database error to report.
  if (!head) statements.push_back({plan.value().data.text, plan.value().data.params});
  if (count || head) statements.push_back({plan.value().count.text, plan.value().count.params});
  auto out = transactions_.run(identity, true, statements);
  if (!out) {
    ApiError error = fromPgError(out.error(), identity.signedIn());
    if (out.error().sqlstate == kTooLargeSqlstate) error.code = "response_too_large";
    return errorResponse(error);
  }
  auto& results = out.value();

  std::string total = "*";
  if (count) total = results.back().text(0, 0);
  HttpResponse response;
  if (head) {
    response.status = 200;
    response.headers.push_back({"Content-Range", "*/" + total});
    return response;
  }
  const auto& data = results.front();
  const auto rows = std::stoll(data.text(0, 0));
  // The plan's offset may come from the query string or the Range header. With offset 20 and 10
  // rows the range is 20-29; without rows there is no last position, so it is "*".
  const std::int64_t from = plan.value().offset;
  const std::string range =
      rows == 0 ? "*" : std::to_string(from) + "-" + std::to_string(from + rows - 1);
  // Column 1 holds the array and column 2 its first element. That element alone would hide further
  // rows, so the row count decides: 0 or 2 rows give 406.
  if (options.single) {
    if (rows != 1) {
      return errorResponse({406, "PGRST116",
                            "JSON object requested, multiple (or no) rows returned",
                            "The result contains " + std::to_string(rows) + " rows", ""});
    }
    response = HttpResponse::rawJson(200, data.text(0, 2));
    // Overwrites the content type in place, which relies on rawJson putting that header first.
    response.headers[0].second = "application/vnd.pgrst.object+json; charset=utf-8";
  } else {
    response = HttpResponse::rawJson(200, data.text(0, 1));
  }
  response.headers.push_back({"Content-Range", range + "/" + total});
  return response;
}

HttpResponse RestService::write(const HttpRequest& request, const Identity& identity,
                                const std::string& relation) {
  const bool insert = request.method == "POST";
  auto parsed = parseJsonText(request.body);
  if (!parsed)
    return errorResponse({400, "PGRST102", "Invalid JSON body: " + parsed.error(), "", ""});
  auto body = std::move(parsed.value());
  // A lone object is wrapped so that an insert deals with arrays: {"a":1} becomes [{"a":1}]. An
  // update keeps its object, because json_populate_record reads one.
  if (insert && body.is_object()) body = nlohmann::json::array({body});
  const bool shapeOk =
      insert ? body.is_array() && !body.empty() : body.is_object() && !body.empty();
  if (!shapeOk) {
    return errorResponse({400, "PGRST102",
                          insert ? "The body must be a JSON object or a non-empty array of objects"
                                 : "The body must be a non-empty JSON object",
                          "", ""});
  }
  auto params = parseQueryString(request.query);
  if (!params) return errorResponse({400, "PGRST100", params.error(), "", ""});
  auto query = parseReadQuery(relation, params.value(), {"select", "columns", "on_conflict"});
  if (!query) return errorResponse({400, "PGRST100", query.error(), "", ""});
  auto catalogue = catalogue_.get();
  if (catalogue->relation(relation) == nullptr) catalogue = catalogue_.refresh();
  const RelationInfo* rel = catalogue->relation(relation);
  // A view gets the same 404 as an unknown name. rel points into the catalogue object, which must
  // stay in place until the SQL is built.
  if (rel == nullptr || rel->isView) {
    return errorResponse({404, "PGRST205",
                          "Could not find the table 'public." + relation + "' in the schema cache",
                          "", ""});
  }
  std::vector<std::string> columns;
  // Collects the union of the rows' keys in the order first met. For [{"a":1},{"b":2}] the columns
  // are a and b, and json_populate_recordset fills the gaps with NULL, so the first row is
  // inserted with b NULL and not with the column's default.
  for (const auto& row : insert ? body : nlohmann::json::array({body})) {
    if (!row.is_object())
      return errorResponse({400, "PGRST102", "Every row must be a JSON object", "", ""});
    for (const auto& [k, v] : row.items()) {
      if (rel->column(k) == nullptr) {
        return errorResponse(
            {400, "PGRST204",
             "Could not find the '" + k + "' column of '" + relation + "' in the schema cache", "",
             ""});
      }
      if (std::find(columns.begin(), columns.end(), k) == columns.end()) columns.push_back(k);
    }
  }
  // Rows without a single column are no insert the database could take.
  if (columns.empty())
    return errorResponse({400, "PGRST102", "The rows must name at least one column", "", ""});
  auto filter = buildFilter(query.value(), *catalogue);
  if (!filter) return errorResponse(filter.error());
  // The filter's placeholders are already numbered from $1, so the body has to be appended after
  // them: with the filter id=eq.5 the value is $1 and the body $2. The body is one parameter,
  // whatever the number of rows.
  Params sqlParams = filter.value().params;
  sqlParams.push_back(body.dump());
  const std::string bodyParam = "$" + std::to_string(sqlParams.size()) + "::json";
  const std::string table = "public." + quoteIdent(relation);
  std::string list;
  std::string sets;
  for (const auto& c : columns) {
    list += (list.empty() ? "" : ", ") + quoteIdent(c);
    sets += (sets.empty() ? "" : ", ") + quoteIdent(c) + " = _v." + quoteIdent(c);
  }
  std::string change;
  if (insert) {
    const Resolution resolution =
        prefers(request, "resolution=merge-duplicates")    ? Resolution::mergeDuplicates
        : prefers(request, "resolution=ignore-duplicates") ? Resolution::ignoreDuplicates
                                                           : Resolution::none;
    std::string onConflict;
    for (const auto& [k, v] : params.value()) {
      if (k == "on_conflict") onConflict = v;
    }
    auto conflict = buildConflictClause(*rel, columns, resolution, onConflict);
    if (!conflict) return errorResponse(conflict.error());
    change = "INSERT INTO " + table + " (" + list + ") SELECT " + list +
             " FROM json_populate_recordset(NULL::" + table + ", " + bodyParam + ")" +
             conflict.value() + " RETURNING *";
  } else {
    // The table alias has to be t0, because buildFilter writes its conditions with the first alias
    // of a fresh Builder. Without a filter there is no WHERE, and the update covers the rows that
    // grants and row policies let the caller change.
    change = "UPDATE " + table + " t0 SET " + sets + " FROM json_populate_record(NULL::" + table +
             ", " + bodyParam + ") _v" +
             (filter.value().text.empty() ? "" : " WHERE " + filter.value().text) +
             " RETURNING t0.*";
  }
  // Wrapping the change in a CTE lets the written rows come back as one JSON text: column 0 is the
  // count, column 1 the array, [] when nothing was written.
  const std::string sql = "WITH _w AS (" + change +
                          ") SELECT count(*), coalesce(json_agg(_w), '[]'::json)::text FROM _w";
  auto out = transactions_.run(identity, false, {{sql, sqlParams}});
  if (!out) return errorResponse(fromPgError(out.error(), identity.signedIn()));
  const auto& result = out.value().front();
  const int status = insert ? 201 : 200;
  // Without return=representation the answer has no body: 201 for an insert, 204 for an update,
  // also when the update matched no row.
  if (!prefers(request, "return=representation")) return HttpResponse{insert ? 201 : 204, {}, ""};
  HttpResponse response = HttpResponse::rawJson(status, result.text(0, 1));
  if (request.header("accept").find("application/vnd.pgrst.object+json") != std::string::npos) {
    auto rows = nlohmann::json::parse(result.text(0, 1));
    if (rows.size() != 1) {
      return errorResponse({406, "PGRST116",
                            "JSON object requested, multiple (or no) rows returned",
                            "The result contains " + std::to_string(rows.size()) + " rows", ""});
    }
    response.body = rows[0].dump();
  }
  return response;
}

HttpResponse RestService::call(const HttpRequest& request, const Identity& identity,
                               const std::string& function) {
  nlohmann::json args = nlohmann::json::object();
  if (!request.body.empty()) {
    auto parsed = parseJsonText(request.body);
    if (!parsed) {
      return errorResponse({400, "PGRST102", "Invalid JSON body: " + parsed.error(), "", ""});
    }
    args = std::move(parsed.value());
    if (!args.is_object()) {
      return errorResponse(
          {400, "PGRST102", "The request body must be one JSON object of named arguments", "", ""});
    }
  }
  auto catalogue = catalogue_.get();
  if (catalogue->functions.count(function) == 0) catalogue = catalogue_.refresh();
  auto it = catalogue->functions.find(function);
  std::string given;
  for (const auto& [k, v] : args.items()) given += (given.empty() ? "" : ", ") + k;
  const ApiError notFound{
      404, "PGRST202",
      "Could not find the function public." + function + "(" + given + ") in the schema cache", "",
      ""};
  if (it == catalogue->functions.end()) return errorResponse(notFound);

  // The overload whose parameters cover every given name and whose required ones are all given.
  const FunctionInfo* chosen = nullptr;
  // Defaults matter for the choice: with {"a":1}, f(a) and f(a, b DEFAULT 0) both fit and the call
  // is ambiguous, while f(a, b) does not fit because b is missing. Types play no part in it.
  for (const auto& fn : it->second) {
    bool fits = true;
    for (const auto& [k, v] : args.items()) {
      bool known = false;
      for (const auto& a : fn.args) known = known || a.name == k;
      fits = fits && known;
    }
    for (const auto& a : fn.args) fits = fits && (a.hasDefault || args.contains(a.name));
    if (fits) {
      if (chosen != nullptr) {
        return errorResponse({300, "PGRST203",
                              "Could not choose the best candidate function for " + function, "",
                              ""});
      }
      chosen = &fn;
    }
  }
  if (chosen == nullptr) return errorResponse(notFound);
  // A value of the wrong JSON type would otherwise reach the function as its text ({} as "{}").
  for (const auto& a : chosen->args) {
    if (!args.contains(a.name)) continue;
    if (auto mismatch = argumentTypeMismatch(args[a.name], a.type)) {
      return errorResponse({400, "invalid_parameter_type", "invalid_parameter_type",
                            "Argument " + a.name + " takes " + a.type + ", not " + *mismatch, ""});
    }
  }
  // Sealing replaces the secret values inside args, so it has to come before the loop that turns
  // args into parameters. It follows the type check, which thus sees the value as the caller sent
  // it.
  if (auto refused = sealArguments(function, args, secrets_)) return errorResponse(*refused);

  Params params;
  std::string list;
  for (const auto& a : chosen->args) {
    if (!args.contains(a.name)) continue;  // absent: the SQL default applies
    // A null differs from an absent argument: it is passed as an explicit NULL and overrides the
    // SQL default.
    auto text = argumentText(args[a.name], a.type);
    if (text && hasNul(*text)) {
      return errorResponse(
          {400, "22P05", "Argument " + a.name + " contains a NUL character, which text cannot hold",
           "", ""});
    }
    params.push_back(std::move(text));
    // The value is already in params, so the size is its placeholder number: p_a => $1::integer,
    // p_b => $2::text. Named notation lets a skipped parameter leave no gap.
    list += (list.empty() ? "" : ", ") + quoteIdent(a.name) + " => $" +
            std::to_string(params.size()) + "::" + a.type;
  }
  const std::string callSql = "public." + quoteIdent(function) + "(" + list + ")";
  std::string sql;
  if (chosen->returnsVoid) {
    sql = "SELECT " + callSql;
  } else if (chosen->returnsSet) {
    sql = "SELECT coalesce(json_agg(_r), '[]'::json)::text FROM " + callSql + " _r";
  } else {
    sql = "SELECT to_json(" + callSql + ")::text";
  }
  // Mail the function queued leaves the queue in the same transaction and goes to the outbox once
  // that transaction has committed.
  auto out = transactions_.run(identity, false, {{sql, params}, {kTakeQueuedMailSql, {}}});
  if (!out) return errorResponse(fromPgError(out.error(), identity.signedIn()));
  const auto& results = out.value();
  // The mail statement ran last, so its result is at the back and the function's own at the front.
  // The call has committed by now and cannot be undone, so a failed write is logged and the client
  // still gets the function's result.
  if (!outbox_.appendAll(results.back().optText(0, 0).value_or("[]"))) {
    std::cerr << "rest: mail queued by " << function << " could not be written to the outbox\n";
  }
  if (chosen->returnsVoid) return HttpResponse{204, {}, ""};
  const auto& result = results.front();
  return HttpResponse::rawJson(200, result.optText(0, 0).value_or("null"));
}

}  // namespace rivo::backend
