#pragma once
// Whether subscribers may read a changed row: checked under each one's role and claims, with the
// same setup and session check as a REST read, many subscribers per round trip.
#include <cstddef>
#include <string>
#include <vector>

#include "caller.h"
#include "connection.h"

namespace rivo::backend {

// One subscriber's answer: `unknown` when the database could not be asked (it is down or
// restarting), so the change is not yet decided for that subscriber.
enum class Readable { no, yes, unknown };

// Whether each of many subscribers may read one row, in few round trips: on its own connection,
// one transaction per subscriber under its role and claims (the same setup and session check as a
// REST read), queued in one pipeline (db/'s QueryQueue) with the connection's prepared statements.
class RowVisibility {
 public:
  explicit RowVisibility(std::string conninfo) : connection_(std::move(conninfo)) {}
  // One answer per identity: its session is active and `public.<table>` shows the row `id` to it.
  std::vector<Readable> readable(const std::string& table, const std::string& id,
                                 const std::vector<Caller>& who);
  // The same for a deleted row: its old values pass the table's read policies for the identity.
  std::vector<Readable> readableOld(const std::string& table, const std::string& oldRecord,
                                    const std::vector<Caller>& who);

 private:
  enum class Batch { answered, noConnection, broke };
  std::vector<Readable> check(const std::string& sql, const Params& params,
                              const std::vector<Caller>& who);
  Batch checkBatch(const std::string& sql, const Params& params, const std::vector<Caller>& who,
                   std::size_t from, std::size_t to, std::vector<Readable>& out);

  PgConnection connection_;
};

}  // namespace rivo::backend
