#pragma once
// Owning handle for a GObject reference (unref on destruction).
#include <glib-object.h>

#include <memory>

namespace rivo::shell {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace rivo::shell
