/*
 * Answers one capture analysis request, from the parsed body to the reply. The lookup collects
 * membership, organization and stored files in one transaction without judging them. A matching
 * script rule may then answer; otherwise the checks turn the collected facts into the first
 * refusal that applies, and what passes is analysed. File rows travel beside the request's files
 * by index, so both lists must keep the same order and length. The rate limiter and the credit
 * ledger are shared by the requests of one service and are touched last.
 */
#include "capture_service.h"

#include <iostream>

#include "capture_analysis.h"
#include "json_body.h"
#include "object_names.h"

namespace rivo::backend {
namespace {

namespace refuse = capture_refusals;

// Text documents up to this size are read, so that their summary can quote their first line.
constexpr std::int64_t kMaxReadTextBytes = 256 * 1024;

// The organization comes from a subselect without an outer FROM, so the statement yields one row
// even when no workspace has this id; the second column is then null.
constexpr const char* kMembershipSql =
    "SELECT public.is_workspace_member($1::uuid), "
    "(SELECT organization_id::text FROM public.workspaces WHERE id = $1::uuid)";

// Per listed path, in order: whether it lies in the caller's own folder of the workspace, and the
// stored object, if any. Paths outside that folder are never looked up further by the caller.
constexpr const char* kFilesSql =
    "SELECT (split_part(f.path, '/', 1) = $1 AND split_part(f.path, '/', 2) = auth.uid()::text "
    "        AND public.storage_path_allowed(f.path, 'upload')), "
    "       o.id::text, o.size_bytes::text, o.mime_type "
    "FROM json_array_elements_text($2::json) WITH ORDINALITY AS f(path, n) "
    "LEFT JOIN storage.objects o ON o.bucket_id = 'capture-uploads' AND o.name = f.path "
    "ORDER BY f.n";

bool isTextDocument(const std::string& mime) {
  return mime.starts_with("text/") || mime == "application/json";
}

}  // namespace

// The test and the increment share one lock, so two workers cannot both take the last credit. With
// a budget of 2, the first two calls find 0 and 1 and pass; the third finds 2 and is refused
// without being counted. Without a budget the use is counted all the same.
bool CreditLedger::take(const std::string& organization, std::optional<std::int64_t> budget) {
  std::lock_guard lock(mutex_);
  auto& used = used_[organization];
  if (budget && used >= *budget) return false;
  ++used;
  return true;
}

void CreditLedger::giveBack(const std::string& organization) {
  std::lock_guard lock(mutex_);
  auto it = used_.find(organization);
  if (it != used_.end() && it->second > 0) --it->second;
}

std::optional<HttpResponse> CaptureService::refuseFromHead(const HttpRequest& head) const {
  if (head.method != "POST")
    return captureRefusalResponse(refuse::badRequest("The analysis service takes POST only"));
  return std::nullopt;
}

HttpResponse CaptureService::refuseCaller(const ApiError* tokenError) {
  if (tokenError != nullptr)
    return captureRefusalResponse(refuse::unauthorized(tokenError->message));
  return captureRefusalResponse(
      refuse::unauthorized("Send the signed-in user's access token as Bearer"));
}

Result<CaptureService::Lookup, CaptureRefusal> CaptureService::lookUp(
    const Identity& identity, const CaptureRequest& request) {
  std::vector<Statement> statements;
  // A ping adds no statement but still goes through run(), so an error there refuses a ping as
  // well.
  if (!request.ping) {
    statements.push_back({kMembershipSql, {request.workspaceId}});
    if (!request.files.empty()) {
      nlohmann::json paths = nlohmann::json::array();
      for (const auto& f : request.files) paths.push_back(f.path);
      // All paths travel as one JSON array in a single parameter. The replace handler keeps dump()
      // from throwing on a path that is not valid UTF-8; the bad bytes become replacement
      // characters.
      statements.push_back(
          {kFilesSql,
           {request.workspaceId,
            paths.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)}});
    }
  }
  auto out = transactions_.run(identity, true, statements);
  if (!out) {
    const PgError& e = out.error();
    // SQLSTATE 28000 concerns the caller's authorization and is passed on with its message. Other
    // database errors are logged in full, while the caller learns only that the database is
    // unavailable.
    if (e.sqlstate == "28000") return refuse::unauthorized(e.message);
    std::cerr << "capture: database error " << e.sqlstate << ": " << e.message << "\n";
    return refuse::unavailable("The database is unavailable");
  }
  auto& results = out.value();
  Lookup lookup;
  // Must come before results[0] is read, since a ping sent no statement.
  if (request.ping) return lookup;
  lookup.member = results[0].text(0, 0) == "t";
  lookup.organizationId = results[0].optText(0, 1).value_or("");
  // The second result is there only when the request named files. Its rows are ordered by the
  // position in the JSON array, so lookup.files[i] describes request.files[i]; a path without a
  // stored object still gets its row through the left join.
  if (results.size() > 1) {
    const PgResult& rows = results[1];
    for (int r = 0; r < rows.rows(); ++r) {
      FileRow row;
      row.ownFolder = rows.text(r, 0) == "t";
      row.objectId = rows.optText(r, 1);
      // Without an object the left join leaves size and type null, so there would be no number for
      // std::stoll to parse.
      if (row.objectId) {
        row.sizeBytes = std::stoll(rows.text(r, 2));
        row.mimeType = rows.text(r, 3);
      }
      lookup.files.push_back(std::move(row));
    }
  }
  return lookup;
}

// Expects one lookup row per requested file. Returns nullopt when the analysis may run, and by
// then one take from the limiter and one credit have been used.
std::optional<CaptureRefusal> CaptureService::check(const Identity& identity,
                                                    const CaptureRequest& request,
                                                    const Lookup& lookup) {
  if (!lookup.member) return refuse::forbidden("You are not an active member of this workspace");
  if (isBlankText(request.text) && request.files.empty()) return refuse::emptyInput();
  // Ownership of all files is settled before a missing one is reported. If the first file is
  // missing and the second lies in a foreign folder, the answer is therefore forbidden, not file
  // not found.
  for (std::size_t i = 0; i < request.files.size(); ++i) {
    const auto& path = request.files[i].path;
    if (objectNameProblem(path) || !lookup.files[i].ownFolder)
      return refuse::forbidden(path + " is not in your own folder of this workspace");
  }
  // The sizes are those of the stored objects, not numbers from the request. A total of exactly 40
  // MiB passes, one byte more is refused, and a path listed twice counts twice.
  std::int64_t total = 0;
  for (std::size_t i = 0; i < request.files.size(); ++i) {
    if (!lookup.files[i].objectId) return refuse::fileNotFound(request.files[i].path);
    total += lookup.files[i].sizeBytes;
  }
  if (total > kCaptureMaxTotalBytes) return refuse::filesTooLarge(total, kCaptureMaxTotalBytes);
  // The limiter is asked before the ledger, so a caller who is over the rate uses up no credit of
  // the organization.
  if (!limiter_.take(identity.userId, config_.captureRequestsPerMinute, std::chrono::minutes(1)))
    return refuse::rateLimited();
  if (!credits_.take(lookup.organizationId, config_.captureCreditBudget))
    return refuse::creditsExhausted();
  return std::nullopt;
}

HttpResponse CaptureService::analyse(const CaptureRequest& request, const Lookup& lookup) const {
  std::vector<AnalysedFile> files;
  for (std::size_t i = 0; i < request.files.size(); ++i) {
    const auto& ref = request.files[i];
    const auto& row = lookup.files[i];
    // The type recorded with the stored object wins; the one stated in the request fills in only
    // when the record has none.
    AnalysedFile f{ref.path, ref.name,      row.mimeType.empty() ? ref.mimeType : row.mimeType,
                   ref.kind, row.sizeBytes, std::nullopt};
    if (ref.kind == "document" && isTextDocument(f.mimeType) &&
        row.sizeBytes <= kMaxReadTextBytes && files_.configured()) {
      // objectId is set here because check() refuses a request with a file that is not stored. A
      // failed read is no error for the request: the text stays unset and the analysis goes on
      // without it.
      if (auto bytes = files_.read(*row.objectId)) f.text = std::move(bytes).value();
    }
    files.push_back(std::move(f));
  }
  return HttpResponse::json(200, analyseCapture(request.text, files));
}

std::optional<HttpResponse> CaptureService::scripted(const CaptureRequest& request) {
  if (!config_.captureScript) return std::nullopt;
  // match() hands back its own copy of the rule, so replacing the script during the delay below
  // does not affect the answer being waited for.
  auto rule = script_.match(request);
  if (!rule) return std::nullopt;
  if (rule->delay.count() > 0 && !script_.wait(rule->delay))
    return captureRefusalResponse(refuse::unavailable("The service is stopping"));
  return rule->answer;
}

HttpResponse CaptureService::handle(const HttpRequest& request, const Identity& identity) {
  auto parsed = parseCaptureRequest(request.body);
  if (!parsed) return captureRefusalResponse(parsed.error());
  const auto& capture = parsed.value();
  auto lookup = lookUp(identity, capture);
  if (!lookup) return captureRefusalResponse(lookup.error());
  // Placed after the lookup, so a refused session or an unavailable database still wins over the
  // script. Placed before the ping reply and check(), so a rule can also answer a ping, and a
  // scripted answer uses neither rate nor credit.
  if (auto answer = scripted(capture)) return *answer;
  if (capture.ping) return HttpResponse::json(200, {{"ok", true}});
  const auto& found = lookup.value();
  if (auto refusal = check(identity, capture, found)) return captureRefusalResponse(*refusal);
  return analyse(capture, found);
}

HttpResponse CaptureService::replaceScript(const HttpRequest& request) {
  auto body = parseJsonText(request.body);
  // A JSON error is carried over into the result type of the rules, so both kinds of failure leave
  // through the same 400 reply and the current rules stay in force.
  auto rules = body ? parseCaptureScript(body.value())
                    : Result<std::vector<CaptureScriptRule>>(Error{body.error()});
  if (!rules) return HttpResponse::json(400, {{"message", rules.error()}});
  // Taken before the move below, after which the vector's size can no longer be relied on.
  const auto count = rules.value().size();
  script_.replace(std::move(rules).value());
  return HttpResponse::json(200, {{"rules", count}});
}

}  // namespace rivo::backend
