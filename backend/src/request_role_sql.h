#pragma once
// The statement that opens every request's transaction (REST, RPC, change-feed checks): it takes
// the token's role and claims for this transaction only, and returns a row only while the token's
// session is still active, so a signed-out token is refused before its expiry.
//   $1 session id (null for the publishable key), $2 role, $3 claims as JSON text
#include <string>

namespace rivo::backend {

inline std::string requestRoleSetupSql(bool readOnly) {
  return std::string(
             "SELECT set_config('role', $2, true), set_config('request.jwt.claims', $3, true)") +
         (readOnly ? ", set_config('transaction_read_only', 'on', true)" : "") +
         " WHERE $1::uuid IS NULL OR EXISTS (SELECT 1 FROM auth.sessions s "
         "WHERE s.id = $1::uuid AND s.ended_at IS NULL)";
}

}  // namespace rivo::backend
