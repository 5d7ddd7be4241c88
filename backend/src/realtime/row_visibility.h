#pragma once
// Whether subscribers may read a changed row: checked under each one's role and claims, with the
// same setup and session check as a REST read, many subscribers per round trip.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "caller.h"
#include "connection.h"

namespace rivo::backend {

// One subscriber's answer: `unknown` when the database could not be asked (it is down or
// restarting), so the change is not yet decided for that subscriber.
enum class Readable { no, yes, unknown };

// Whether each of many subscribers may read one row, in few round trips: on its own connection,
// one transaction per subscriber under its role and claims (the same setup and session check as a
// REST read), pipelined. Prepared statements are kept per connection.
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
  bool connected();
  bool prepare(const std::string& name, const std::string& sql, int params);
  std::vector<Readable> unanswered(std::size_t count) const;
  std::vector<Readable> check(const std::string& statement, const std::vector<std::string>& params,
                              const std::vector<Caller>& who);
  void checkBatch(const std::string& statement, const std::vector<std::string>& params,
                  const std::vector<Caller>& who, std::size_t from, std::size_t to,
                  std::vector<Readable>& out);

  PgConnection connection_;
  std::size_t preparedOn_ = 0;      // the generation of the connection that prepared_ describes
  std::set<std::string> prepared_;  // statements that exist on it
  std::map<std::string, std::pair<std::string, int>> known_;  // every statement: text, parameters
};

}  // namespace rivo::backend
