/*
 * Pins the plain text that htmlToText makes from a mail's HTML, covering layout, entities, dropped
 * elements and broken markup, and checks that extreme nesting is survived.
 */
#include "html_text.h"

#include <gtest/gtest.h>

namespace rivo::mail {
namespace {

struct HtmlCase {
  const char* name;
  const char* html;
  const char* text;
};

class HtmlText : public testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlText, Converts) {
  EXPECT_EQ(htmlToText(GetParam().html), GetParam().text);
}

// Paragraphs are parted by an empty line but a line break gives a single newline. A quoted block
// gets "> " in front, the same mark that plain-text replies use.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlText,
    testing::Values(
        HtmlCase{"paragraphs_and_breaks", "<p>Eins</p><p>Zwei<br>Drei</p>", "Eins\n\nZwei\nDrei"},
        HtmlCase{"blanks_collapse", "<div>  viel \n\t  Platz  </div>", "viel Platz"},
        HtmlCase{"scripts_and_styles_dropped",
                 "<style>.a{}</style><script>alert(1)</script><p>sichtbar</p>", "sichtbar"},
        HtmlCase{"entities", "<p>M&uuml;ller &amp; S&ouml;hne &lt;GmbH&gt;</p>",
                 "Müller & Söhne <GmbH>"},
        HtmlCase{"list_items", "<ul><li>Erstens</li><li>Zweitens</li></ul>",
                 "- Erstens\n- Zweitens"},
        HtmlCase{"quoted_block", "<p>Gern.</p><blockquote><p>Frage?</p></blockquote>",
                 "Gern.\n\n> Frage?"},
        HtmlCase{"broken_markup", "<p>offen <b>fett <i>kursiv", "offen fett kursiv"},
        HtmlCase{"empty", "", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HtmlText, DeepNestingDoesNotExhaustTheStack) {
  // The elements stay open, so the text sits at the innermost level and is reached only by
  // descending through the full depth.
  auto nested = [](int depth) {
    std::string html;
    for (int i = 0; i < depth; ++i) html += "<div>";
    return html + "tief";
  };
  // 200 levels must still be read in full, so a depth limit may not be set below that.
  EXPECT_EQ(htmlToText(nested(200)), "tief");
  // Beyond the parser's depth limit the rest is dropped, but nothing breaks.
  EXPECT_NO_FATAL_FAILURE(htmlToText(nested(100000)));
}

}  // namespace
}  // namespace rivo::mail
