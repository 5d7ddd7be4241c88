#pragma once
// The statement that opens every request's transaction (REST, RPC, change-feed checks): it takes
// the token's role and claims for this transaction only. A signed-out token's session check raises
// "JWT session has ended" (28000), which aborts the pipeline: the caller's statements never run,
// not even as the login role, so no request is ever run without its role.
//   $1 session id (null for the publishable key), $2 role, $3 claims as JSON text
// A statement timeout (milliseconds, 0: none) holds for each of the caller's statements; set here,
// since a role's own settings do not apply after a switch of role.
#include <cstdint>
#include <string>

namespace rivo::backend {

inline std::string requestRoleSetupSql(bool readOnly, std::int64_t statementTimeoutMs = 0) {
  return std::string(
             "SELECT set_config('role', $2, true), set_config('request.jwt.claims', $3, true)") +
         (readOnly ? ", set_config('transaction_read_only', 'on', true)" : "") +
         (statementTimeoutMs > 0 ? ", set_config('statement_timeout', '" +
                                       std::to_string(statementTimeoutMs) + "', true)"
                                 : std::string()) +
         " WHERE auth.check_session($1::uuid)";
}

}  // namespace rivo::backend
