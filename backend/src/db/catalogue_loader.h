#pragma once
#include <libpq-fe.h>

#include "catalogue.h"
#include "rivo/result.h"

namespace rivo::backend {

// Reads the tables, views, foreign keys and functions of schema "public". A view built on exactly
// one table takes over that table's foreign keys for the columns it shows under the same names.
Result<Catalogue> loadCatalogue(PGconn* conn);

}  // namespace rivo::backend
