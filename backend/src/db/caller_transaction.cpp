#include "caller_transaction.h"

#include <optional>
#include <string>

#include "query_queue.h"
#include "request_role_sql.h"

namespace rivo::backend {

DbResult<std::vector<PgResult>> CallerTransactions::run(const Caller& caller, bool readOnly,
                                                        const std::vector<Statement>& statements) {
  auto lease = pool_.acquire();
  if (!lease) return lease.error();
  auto& conn = lease.value();
  // No BEGIN/COMMIT: the statements of one pipeline run as one implicit transaction, so the role
  // and claims set here hold for the caller's statements and end with them.
  std::vector<Statement> all;
  all.reserve(statements.size() + 1);
  Params setup{caller.signedIn() ? std::optional<std::string>(caller.sessionId) : std::nullopt,
               caller.role, caller.claims.dump()};
  // An ended session makes the setup fail (28000, answered 401) and the caller's statements do not
  // run. A setup without its row would leave the login role in place: it is refused all the same.
  all.push_back(
      {requestRoleSetupSql(readOnly, readOnly ? limits_.readTimeoutMs : limits_.statementTimeoutMs),
       std::move(setup)});
  all.insert(all.end(), statements.begin(), statements.end());
  auto out = runPipeline(conn.get(), all, &conn.statements());
  if (!out.results.empty() && out.results.front().rows() != 1) {
    return PgError{"28000", "JWT session has ended", "", ""};
  }
  if (out.error) return *out.error;
  // Only the caller's statements, without the setup.
  std::vector<PgResult> mine;
  mine.reserve(out.results.size());
  for (std::size_t i = 1; i < out.results.size(); ++i) mine.push_back(std::move(out.results[i]));
  return mine;
}

}  // namespace rivo::backend
