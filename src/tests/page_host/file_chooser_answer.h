#pragma once
// Test host only: the page's next file chooser is answered with files the test named instead of
// the dialog a user would use; every later one is the engine's own dialog again. Each request is
// printed to stdout ("file chooser: …"), so a test sees what the page asked for and which one was
// answered.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <vector>

namespace rivo::testing {

void answerNextFileChooser(WebKitWebView* view, const std::vector<std::filesystem::path>& files);

}  // namespace rivo::testing
