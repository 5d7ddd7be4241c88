#pragma once
// The HTTP/1.1 listener: one thread per connection, keep-alive, bounded request size.
#include "gateway.h"
#include "rivo/result.h"

namespace rivo::backend {

// Serves until the process ends. Fails only when the address cannot be bound.
Status serve(Gateway& gateway);

}  // namespace rivo::backend
