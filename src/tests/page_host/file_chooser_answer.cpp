/*
 * A signal handler answers the first file chooser request of a web view from a stored list and
 * leaves later requests to the engine. The list and the flag that it is used up live in one heap
 * object, owned by the signal connection.
 */
#include "file_chooser_answer.h"

#include <cstdio>
#include <string>

namespace rivo::testing {
namespace {

struct Answer {
  std::vector<std::string> files;
  bool given = false;
};

std::string joined(const gchar* const* types) {
  std::string text;
  for (; types != nullptr && *types != nullptr; ++types) {
    if (!text.empty()) text += ',';
    text += *types;
  }
  return text;
}

gboolean onRunFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
  auto& answer = *static_cast<Answer*>(data);
  const bool multiple = webkit_file_chooser_request_get_select_multiple(request) != FALSE;
  // Printed before the flag changes, so the request being answered shows answered=1 and later ones
  // answered=0.
  std::printf("file chooser: multiple=%d types=%s answered=%d\n", multiple ? 1 : 0,
              joined(webkit_file_chooser_request_get_mime_types(request)).c_str(),
              answer.given ? 0 : 1);
  std::fflush(stdout);
  if (answer.given) return FALSE;  // the engine's own dialog
  answer.given = true;
  std::vector<const gchar*> paths;
  for (const std::string& file : answer.files) {
    // The pointers borrow from answer.files, which outlives this call.
    paths.push_back(file.c_str());
    if (!multiple) break;
  }
  // WebKit finds the end of the list by this null.
  paths.push_back(nullptr);
  webkit_file_chooser_request_select_files(request, paths.data());
  return TRUE;
}

}  // namespace

void answerNextFileChooser(WebKitWebView* view, const std::vector<std::filesystem::path>& files) {
  auto* answer = new Answer;
  for (const std::filesystem::path& file : files) answer->files.push_back(file.string());
  g_signal_connect_data(
      view, "run-file-chooser", G_CALLBACK(onRunFileChooser), answer,
      [](gpointer data, GClosure*) { delete static_cast<Answer*>(data); }, G_CONNECT_DEFAULT);
}

}  // namespace rivo::testing
