/*
 * Hooks into the key press and release emissions of all widgets, ahead of their handlers, and
 * realizes a window's focus widget there if it is visible but not yet realized.
 */
#include "key_focus.h"

#include <gtk/gtk.h>

#include <initializer_list>

namespace rivo::shell {
namespace {

gboolean beforeKey(GSignalInvocationHint*, guint count, const GValue* params, gpointer) {
  // Skipped emissions must return TRUE as well, because FALSE would remove the hook for good.
  if (count == 0 || !G_VALUE_HOLDS_OBJECT(&params[0])) return TRUE;
  auto* instance = static_cast<GObject*>(g_value_get_object(&params[0]));
  // Widgets inside a window emit these signals too; only the window's own emission matters here.
  if (!GTK_IS_WINDOW(instance) || !gtk_widget_get_realized(GTK_WIDGET(instance))) return TRUE;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(instance));
  if (focus != nullptr && gtk_widget_get_visible(focus) && !gtk_widget_get_realized(focus))
    gtk_widget_realize(focus);
  return TRUE;  // stays installed
}

}  // namespace

void realizeFocusBeforeKeys() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const char* signal : {"key-press-event", "key-release-event"}) {
    g_signal_add_emission_hook(g_signal_lookup(signal, GTK_TYPE_WIDGET), 0, beforeKey, nullptr,
                               nullptr);
  }
}

}  // namespace rivo::shell
