#pragma once
// A key that reaches a window whose focus widget is not realized yet would be dropped with a
// critical warning of the toolkit: the file chooser's location field, which slides in when a path
// is typed, takes the focus before it is first drawn, so the keys typed meanwhile got lost. Such
// a widget is realized before the key is handed to it, so the key lands in the field.
namespace rivo::shell {

// Installs the rule for every window of the process (once; later calls change nothing).
void realizeFocusBeforeKeys();

}  // namespace rivo::shell
