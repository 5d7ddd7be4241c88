#pragma once
// Turns an HTML mail body into plain text with libxml2's HTML parser: scripts and styles dropped,
// blocks and line breaks kept as lines, list items as "- ", quoted blocks as "> " lines.
#include <string>
#include <string_view>

namespace rivo::mail {

std::string htmlToText(std::string_view html);

struct HtmlText {
  std::string text;
  // False when the parser stopped at its nesting limit and the rest of the markup was dropped.
  bool complete = true;
};
HtmlText readHtmlText(std::string_view html);

}  // namespace rivo::mail
