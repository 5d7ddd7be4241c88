#pragma once
// Ownership of GLib and GMime objects: one unique_ptr per kind of release function.
#include <memory>

#include <glib-object.h>
#include <glib.h>

namespace rivo::mail {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<char, GFree>;

}  // namespace rivo::mail
