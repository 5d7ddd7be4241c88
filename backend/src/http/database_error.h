#pragma once
// A database error as the gateway answers it: an outage or internal failure says only that, a
// refusal keeps its code and text.
#include "api_error.h"
#include "pg.h"

namespace rivo::backend {

// Maps a database error to the gateway's answer (HTTP status and error body).
ApiError fromPgError(const PgError& e, bool signedIn);

}  // namespace rivo::backend
