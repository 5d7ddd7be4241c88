/*
 * Runs the storage endpoints: upload, removal, signing an address and serving a signed one. serve
 * is the gate for endpoints that need a user, while serveSigned stands outside it and relies on a
 * token. Metadata lives in database rows and the bytes in files_, tied by a generated id, so order
 * matters: an upload writes the file before its row, a removal deletes the row before the file.
 * sign and serveSigned share one signing secret. A background thread clears unregistered uploads
 * until stopSweeping joins it, and uploads_ holds each user's hourly rates.
 */
#include "storage_service.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "database_error.h"
#include "json_body.h"
#include "query_string.h"
#include "storage_names.h"
#include "storage_token.h"
#include "storage_upload_body.h"

namespace rivo::backend {
namespace {

// A signed address lives at most a week.
constexpr std::int64_t kMaxSignedSeconds = 7 * 24 * 3600;

// The client turns {statusCode, error, message} into its error; `message` is what callers read.
HttpResponse storageError(int status, const std::string& error, const std::string& message) {
  // The status goes out twice: as the HTTP status and, as a text such as "404", in the body.
  return HttpResponse::json(
      status, {{"statusCode", std::to_string(status)}, {"error", error}, {"message", message}});
}

HttpResponse bucketNotFound() {
  return storageError(404, "Bucket not found", "Bucket not found");
}

// Also the answer when a row exists but its file cannot be read, so the caller sees no difference;
// the log does.
HttpResponse objectNotFound() {
  return storageError(404, "not_found", "Object not found");
}

// Shown by the page after "Hochladen fehlgeschlagen: ".
HttpResponse workspaceFull() {
  return storageError(413, "QuotaExceeded", "Der Speicherplatz dieses Arbeitsbereichs ist voll.");
}

HttpResponse uploadRateExceeded() {
  return storageError(429, "TooManyRequests",
                      "Du hast in der letzten Stunde zu viel hochgeladen. Bitte versuche es "
                      "später erneut.");
}

// Taking a rate and merely asking about it must use the same window, or the early check and the
// real one would disagree.
constexpr auto kUploadWindow = std::chrono::hours(1);

// Turns a failed statement into an answer. The specific cases come first because the general
// mapping of fromPgError would lose their wording. From 500 up the database's message goes to the
// log and the caller gets a fixed text; below 500 the message itself is passed on, so whatever the
// SQL raises there is read by users.
HttpResponse fromDatabase(const PgError& e, const Identity& identity) {
  // SQLSTATE 23505 is a unique violation: another row already holds the key.
  if (e.sqlstate == "23505") return storageError(409, "Duplicate", "The resource already exists");
  if (e.sqlstate == "PT413" && e.message == "workspace_storage_full") return workspaceFull();
  const ApiError api = fromPgError(e, identity.signedIn());
  if (api.status == 404 && e.message == "Bucket not found") return bucketNotFound();
  if (api.status >= 500) {
    std::cerr << "storage: database error " << e.sqlstate << ": " << e.message << "\n";
    return storageError(api.status, "DatabaseError", "The storage metadata is unavailable");
  }
  const std::string name =
      api.status == 403 || api.status == 401 ? "Unauthorized" : "InvalidRequest";
  return storageError(api.status, name, e.message);
}

// The detail stays in the log; the caller gets a fixed text.
HttpResponse internalError(const std::string& what) {
  std::cerr << "storage: " << what << "\n";
  return storageError(500, "InternalError", "The object could not be stored");
}

struct ObjectTarget {
  std::string bucket;
  std::string name;
};

// "<bucket>/<name>" of a request path, percent-decoded and checked.
Result<ObjectTarget, HttpResponse> parseTarget(const std::string& encoded) {
  // Decoding comes before the split, so an escaped slash separates as well: "docs%2Fa.pdf" and
  // "docs/a.pdf" give the same target.
  const std::string text = decodePathEscapes(encoded);
  const auto slash = text.find('/');
  if (slash == std::string::npos) return storageError(400, "InvalidKey", "Invalid key: no name");
  // Splits at the first slash only: "docs/ws/a.pdf" is bucket "docs" and name "ws/a.pdf". The
  // bucket is not checked here; an unknown one simply matches no row later.
  ObjectTarget target{text.substr(0, slash), text.substr(slash + 1)};
  if (auto problem = objectNameProblem(target.name))
    return storageError(400, "InvalidKey", "Invalid key: " + *problem);
  return target;
}

// The paths of a removal: {"prefixes": [names]}, each checked.
Result<nlohmann::json, HttpResponse> parseRemovalList(const std::string& body) {
  const auto parsed = parseJsonText(body);
  // A body that does not parse becomes null, which is no object, so the next check refuses it too.
  // That check asks contains first because reading a missing key of a const object is undefined.
  const nlohmann::json json = parsed ? parsed.value() : nlohmann::json();
  if (!json.is_object() || !json.contains("prefixes") || !json["prefixes"].is_array()) {
    return storageError(400, "InvalidRequest",
                        "The body must be a JSON object with a list \"prefixes\" of paths");
  }
  for (const auto& p : json["prefixes"]) {
    // Must come before get<std::string>, which throws on any other type. One bad entry refuses the
    // whole list; an empty list passes.
    if (!p.is_string())
      return storageError(400, "InvalidRequest", "Every entry of \"prefixes\" must be a text");
    if (auto problem = objectNameProblem(p.get<std::string>()))
      return storageError(400, "InvalidKey", "Invalid key " + p.dump() + ": " + *problem);
  }
  return json["prefixes"];
}

}  // namespace

// The endpoint is a pointer to one of the methods with this signature. Both checks run before it,
// so the endpoints called through here do not repeat them.
HttpResponse StorageService::serve(Endpoint endpoint, const HttpRequest& request,
                                   const Identity& identity, const std::string& rest) {
  if (!files_.configured())
    return storageError(503, "Unavailable", "Object storage is not configured");
  if (!identity.signedIn())
    return storageError(401, "Unauthorized", "Object storage needs a signed-in user");
  return (this->*endpoint)(request, identity, rest);
}

// Takes the same parameters as the real endpoints so that it can stand in for one; remove also
// calls it directly.
HttpResponse StorageService::notOffered(const HttpRequest&, const Identity&, const std::string&) {
  return storageError(405, "InvalidRequest",
                      "Storage offers upload (POST), removal (DELETE of a bucket with "
                      "\"prefixes\") and signed addresses (POST object/sign/…)");
}

HttpResponse StorageService::notFound(const HttpRequest&, const Identity&, const std::string&) {
  return storageError(404, "InvalidRequest", "No such storage route");
}

// Goes from cheap to costly: name and body are checked without the database, then access, size and
// space in a read-only transaction, then the hourly rate. Only after that is the file written and
// its row inserted. Each refusal before the store leaves nothing to clean up.
HttpResponse StorageService::upload(const HttpRequest& request, const Identity& identity,
                                    const std::string& encodedTarget) {
  auto parsed = parseTarget(encodedTarget);
  if (!parsed) return parsed.error();
  const auto& target = parsed.value();
  // The client never escapes "?" or "#" in a path, so a query means the name was cut short.
  if (!request.query.empty())
    return storageError(400, "InvalidKey", "Invalid key: the name contains \"?\" or \"#\"");
  if (request.header("x-upsert") == "true") {
    return storageError(400, "InvalidRequest",
                        "Objects are never overwritten; upload under a new name");
  }
  auto body = readUploadBody(request.header("content-type"), request.body);
  if (!body) return storageError(400, "InvalidRequest", "Invalid upload body: " + body.error());
  const UploadBody& upload = body.value();
  // Stored in its one written form, so that what is served is exactly what was checked.
  const auto mediaType = parseMediaType(upload.contentType);
  if (!mediaType) {
    return storageError(400, "InvalidMimeType",
                        "Invalid content type of the upload: " + mediaType.error());
  }
  const std::string contentType = mediaType.value().text();

  const Params where{target.bucket, target.name};
  // The path was allowed (its first part is a workspace of the caller) before its usage is read.
  auto checked =
      transactions_.run(identity, true,
                        {{"SELECT storage.require_access($1, ARRAY[$2], 'upload')", where},
                         {"SELECT b.file_size_limit, EXISTS (SELECT 1 FROM storage.objects o "
                          "WHERE o.bucket_id = $1 AND o.name = $2), "
                          "storage.workspace_bytes(split_part($2, '/', 1)::uuid) "
                          "FROM storage.buckets b WHERE b.id = $1",
                          where}});
  if (!checked) return fromDatabase(checked.error(), identity);
  // The last statement's result. The access check before it matters only by failing, which makes
  // the whole run an error.
  const auto& check = checked.value().back();
  if (check.rows() != 1) return bucketNotFound();
  const auto limit = std::stoull(check.text(0, 0));
  // Signed, because it is added to the workspace's usage and compared with a signed limit below.
  const auto size = static_cast<std::int64_t>(upload.bytes.size());
  if (upload.bytes.size() > limit) {
    return storageError(
        413, "Payload too large",
        "The object exceeds the maximum allowed size of " + std::to_string(limit) + " bytes");
  }
  // PostgreSQL writes a true boolean as "t". Two uploads of one name can both pass here; a unique
  // violation at the insert then gets the same 409 from fromDatabase.
  if (check.text(0, 1) == "t") return storageError(409, "Duplicate", "The resource already exists");
  // Checked again, one upload of the workspace at a time, when the row is inserted.
  if (std::stoll(check.text(0, 2)) + size > config_.storageWorkspaceBytes) return workspaceFull();
  // Taken after the checks above, so an upload they refuse does not use up the user's rate.
  if (auto refused = takeUploadRate(identity.userId, size)) return *refused;

  // One id names the file and is the key of the row. The file store never sees the name the client
  // chose, and every later read or removal finds the file through the row.
  const std::string id = randomUuid();
  // The file comes first, so a row does not become visible before its bytes are there. If storing
  // fails, no row has been written.
  if (auto stored = files_.store(id, upload.bytes); !stored) return internalError(stored.error());
  const std::string bytes = std::to_string(size);
  // Space is reserved and the row inserted in one transaction, so a refused reservation also keeps
  // the row out. The workspace is the first part of the name in both statements.
  auto inserted = transactions_.run(
      identity, false,
      {{"SELECT storage.reserve_space(split_part($1, '/', 1)::uuid, $2::bigint, $3::bigint)",
        {target.name, bytes, std::to_string(config_.storageWorkspaceBytes)}},
       {"INSERT INTO storage.objects (id, bucket_id, name, owner, workspace_id, size_bytes, "
        "mime_type) VALUES ($1::uuid, $2, $3, auth.uid(), split_part($3, '/', 1)::uuid, "
        "$4::bigint, $5)",
        {id, target.bucket, target.name, bytes, contentType}}});
  if (!inserted) {
    // Without a row nothing would lead to the file any more, so it is taken back. If that fails
    // too it is only logged, and the caller still gets the database's answer.
    if (auto removed = files_.remove(id); !removed)
      std::cerr << "storage: " << removed.error() << "\n";
    return fromDatabase(inserted.error(), identity);
  }
  return HttpResponse::json(200, {{"Id", id}, {"Key", target.bucket + "/" + target.name}});
}

// Books one upload and its bytes against the user's two hourly limits. An empty result means go
// on.
std::optional<HttpResponse> StorageService::takeUploadRate(const std::string& userId,
                                                           std::int64_t bytes) {
  if (!uploads_.take("count:" + userId, config_.storageUserUploadsPerHour, kUploadWindow))
    return uploadRateExceeded();
  if (!uploads_.take("bytes:" + userId, config_.storageUserBytesPerHour, kUploadWindow, bytes)) {
    // The upload was already counted when the bytes were refused. Giving it back means a refused
    // upload changes neither limit.
    uploads_.giveBack("count:" + userId);
    return uploadRateExceeded();
  }
  return std::nullopt;
}

// Judges an upload by its head alone, so a user over the limit can be refused before the body is
// read. It only asks and books nothing, so passing here is no promise: takeUploadRate decides
// later.
std::optional<HttpResponse> StorageService::refuseFromHead(const HttpRequest& head) const {
  auto identity = identify(head, config_, clock_.now());
  if (!identity || !identity.value().signedIn()) return std::nullopt;  // the route refuses it
  const std::string& user = identity.value().userId;
  // What the body will bring, when the head says; the full count is taken once it is read.
  std::int64_t announced = 0;
  const std::string length = head.header("content-length");
  // With a missing or unreadable length, announced stays 0. The check below then asks for at least
  // 1 byte, which still refuses a user whose bytes are used up.
  std::from_chars(length.data(), length.data() + length.size(), announced);
  const bool fits =
      uploads_.allowed("count:" + user, config_.storageUserUploadsPerHour, kUploadWindow) &&
      uploads_.allowed("bytes:" + user, config_.storageUserBytesPerHour, kUploadWindow,
                       std::max<std::int64_t>(announced, 1));
  if (fits) return std::nullopt;
  return uploadRateExceeded();
}

// The thread uses this object's members, so the object must outlive it; the destructor sees to
// that.
void StorageService::startSweeping() {
  if (!files_.configured()) return;
  // A lifetime of 3600 s gives 900 s, cut to 600 s; one of 2 s gives 500 ms, raised to 1 s.
  sweeper_ = std::thread([this] {
    // Every quarter of the lifetime, between a second and ten minutes.
    const auto every = std::clamp<std::chrono::milliseconds>(
        std::chrono::milliseconds(config_.unregisteredUploadLifetimeSeconds * 1000 / 4),
        std::chrono::seconds(1), std::chrono::minutes(10));
    std::unique_lock lock(sweepMutex_);
    // wait_for returns the flag: false after a full interval, which leads to a sweep, and true
    // once stopping, which ends the thread. The flag is also tested before waiting, so an early
    // stop is not missed. The first sweep comes one interval after the start.
    while (!sweepWake_.wait_for(lock, every, [this] { return sweepStopping_; })) {
      // The sweep runs without the lock, so stopSweeping can set its flag while the database or
      // the file store is busy.
      lock.unlock();
      sweep();
      lock.lock();
    }
  });
}

// Returns once the thread has ended, which may mean waiting for a running sweep.
void StorageService::stopSweeping() {
  {
    // Setting the flag under the mutex keeps it from slipping in between the thread's test and its
    // sleep, where the wake-up would be lost.
    std::lock_guard lock(sweepMutex_);
    sweepStopping_ = true;
  }
  sweepWake_.notify_all();
  // Not joinable if the thread was never started or has been joined already, so a second call does
  // no harm.
  if (sweeper_.joinable()) sweeper_.join();
}

// Destroying a std::thread that is still joinable ends the program, so it is joined first.
StorageService::~StorageService() {
  stopSweeping();
}

// Works on a pooled connection of its own, as no caller's identity is involved. The database picks
// and deletes the rows and returns their ids, and the files of those ids follow.
void StorageService::sweep() {
  auto lease = pool_.acquire();
  if (!lease) return;  // tried again next time
  auto removed =
      exec(lease.value().get(), "SELECT id::text FROM storage.remove_unregistered($1) AS id",
           {std::to_string(config_.unregisteredUploadLifetimeSeconds)});
  // No ids came back, so no file is touched; the next round tries again.
  if (!removed) {
    std::cerr << "storage: unregistered uploads not removed (" << removed.error().sqlstate << ")\n";
    return;
  }
  // The rows are gone, so the objects are unreachable even if a file cannot be deleted now.
  for (int i = 0; i < removed.value().rows(); ++i) {
    if (auto s = files_.remove(removed.value().text(i, 0)); !s)
      std::cerr << "storage: " << s.error() << "\n";
  }
}

// Deletes the rows in one transaction and the files after it. A deleted file could not be brought
// back by a rollback, so the files wait until the database has agreed.
HttpResponse StorageService::remove(const HttpRequest& request, const Identity& identity,
                                    const std::string& encodedBucket) {
  // A bucket's name has no "/": a longer path is no removal.
  if (encodedBucket.find('/') != std::string::npos)
    return notOffered(request, identity, encodedBucket);
  const std::string bucket = decodePathEscapes(encodedBucket);
  auto parsed = parseRemovalList(request.body);
  if (!parsed) return parsed.error();
  // The list travels as a single JSON parameter to both statements, so the access check and the
  // deletion see the same paths.
  const std::string paths = parsed.value().dump();
  // The check raises before the deletion when a path is outside the caller's folders; unknown
  // paths are simply not deleted.
  auto out = transactions_.run(
      identity, false,
      {{"SELECT storage.require_access($1, ARRAY(SELECT json_array_elements_text($2::json)), "
        "'remove')",
        {bucket, paths}},
       {"WITH d AS (DELETE FROM storage.objects WHERE bucket_id = $1 AND name IN "
        "(SELECT json_array_elements_text($2::json)) RETURNING *) "
        "SELECT id::text, json_build_object('id', id, 'name', name, 'bucket_id', bucket_id, "
        "'owner', owner, 'created_at', created_at, 'updated_at', created_at, "
        "'last_accessed_at', created_at, "
        "'metadata', json_build_object('size', size_bytes, 'mimetype', mime_type))::text FROM d",
        {bucket, paths}}});
  if (!out) return fromDatabase(out.error(), identity);
  const auto& deleted = out.value().back();
  // Starts as an array, so that a removal matching nothing answers [] and not null. Each row
  // brings its id for the file and its finished JSON for the answer.
  nlohmann::json removed = nlohmann::json::array();
  for (int i = 0; i < deleted.rows(); ++i) {
    // The row is gone, so the object is unreachable even if its file cannot be deleted now.
    if (auto s = files_.remove(deleted.text(i, 0)); !s)
      std::cerr << "storage: " << s.error() << "\n";
    removed.push_back(nlohmann::json::parse(deleted.text(i, 1)));
  }
  return HttpResponse::json(200, removed);
}

// Issues an address that works without a sign-in until it expires. Access is therefore checked
// here, under the caller's identity; serveSigned checks only the token.
HttpResponse StorageService::sign(const HttpRequest& request, const Identity& identity,
                                  const std::string& encodedTarget) {
  auto parsed = parseTarget(encodedTarget);
  if (!parsed) return parsed.error();
  const auto& target = parsed.value();
  const auto bodyJson = parseJsonText(request.body);
  const nlohmann::json body = bodyJson ? bodyJson.value() : nlohmann::json();
  const nlohmann::json expires =
      body.is_object() && body.contains("expiresIn") ? body["expiresIn"] : nlohmann::json();
  // The type is tested first because get would throw on a text or null. A missing field or broken
  // body is null here and is refused; so is 60.0, which is not an integer in JSON. 604800 is the
  // largest value accepted.
  if (!expires.is_number_integer() || expires.get<std::int64_t>() < 1 ||
      expires.get<std::int64_t>() > kMaxSignedSeconds) {
    return storageError(400, "InvalidRequest",
                        "expiresIn must be a whole number of seconds from 1 to " +
                            std::to_string(kMaxSignedSeconds));
  }
  const Params where{target.bucket, target.name};
  auto out = transactions_.run(
      identity, true,
      {{"SELECT storage.require_access($1, ARRAY[$2], 'sign')", where},
       {"SELECT 1 FROM storage.objects WHERE bucket_id = $1 AND name = $2", where}});
  if (!out) return fromDatabase(out.error(), identity);
  if (out.value().back().rows() != 1) return objectNotFound();
  // The token carries a point in time, not a duration: signed at 1000 with expiresIn 60, it holds
  // until about 1060.
  const std::int64_t expiresAt = clock_.now() + expires.get<std::int64_t>();
  const std::string token =
      signObjectToken(config_.storageSigningSecret, target.bucket, target.name, expiresAt);
  // Unescaped: the client escapes the whole address itself.
  return HttpResponse::json(200, {{"signedURL", "/object/sign/" + target.bucket + "/" +
                                                    target.name + "?token=" + token}});
}

// Has no identity: the token stands in for the sign-in. It is checked before the database is
// asked, so a bad address costs no query and does not reveal whether the object exists.
HttpResponse StorageService::serveSigned(const HttpRequest& request,
                                         const std::string& encodedTarget) {
  if (!files_.configured())
    return storageError(503, "Unavailable", "Object storage is not configured");
  auto parsed = parseTarget(encodedTarget);
  if (!parsed) return parsed.error();
  const auto& target = parsed.value();
  const auto token = queryValue(request.query, "token");
  if (!token || token->empty())
    return storageError(400, "InvalidSignature", "The address has no token");
  // Bucket and name come from the path and must be the ones that were signed, so a token cannot be
  // moved to another object.
  switch (checkObjectToken(config_.storageSigningSecret, target.bucket, target.name, *token,
                           clock_.now())) {
    case TokenCheck::invalid:
      return storageError(403, "InvalidSignature", "The signature of the address is not valid");
    case TokenCheck::expired:
      return storageError(400, "InvalidSignature", "The signed address has expired");
    case TokenCheck::valid:
      break;
  }
  auto lease = pool_.acquire();
  // No user is known here, so errors are mapped as for someone not signed in.
  if (!lease) return fromDatabase(lease.error(), Identity{});
  auto found = exec(lease.value().get(),
                    "SELECT id::text, mime_type FROM storage.objects "
                    "WHERE bucket_id = $1 AND name = $2",
                    {target.bucket, target.name});
  if (!found) return fromDatabase(found.error(), Identity{});
  const auto& row = found.value();
  if (row.rows() != 1) return objectNotFound();
  auto bytes = files_.read(row.text(0, 0));
  // A row without a readable file is logged and then answered like an unknown object.
  if (!bytes) {
    std::cerr << "storage: " << bytes.error() << "\n";
    return objectNotFound();
  }
  // Only types that cannot run script are shown on the gateway's origin; the rest is a download,
  // and nothing it contains may run or load anything (a PDF viewer needs to run, so it is exempt).
  // Decided again from the stored text: rows older than the upload check may hold anything.
  const ServedType served = servedType(row.text(0, 1));
  // nosniff makes the browser keep to the given type instead of guessing one from the bytes, which
  // would undo the choice made by servedType.
  HttpResponse out{
      200,
      {{"Content-Type", served.contentType},
       {"Content-Disposition",
        served.shownInline ? inlineDisposition(target.name) : attachmentDisposition(target.name)},
       {"X-Content-Type-Options", "nosniff"}},
      std::move(bytes.value())};
  if (served.sandboxed)
    out.headers.push_back({"Content-Security-Policy", "default-src 'none'; sandbox"});
  return out;
}

}  // namespace rivo::backend
