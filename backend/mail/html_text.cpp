/*
 * Parses HTML into a libxml2 tree and walks it once, feeding a `TextBuilder` that produces the
 * plain text. `enter` runs when the walk reaches a node and `leave` when an element and its
 * children are done, so block edges give breaks on both sides. The builder delays blanks and quote
 * marks until a visible character follows, which keeps markup layout out of the result.
 * `htmlToText` is the same path without the flag for cut-off input.
 */
#include "html_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <limits>
#include <memory>

namespace rivo::mail {
namespace {

bool isOneOf(const xmlChar* name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (xmlStrcasecmp(name, reinterpret_cast<const xmlChar*>(n)) == 0) return true;
  }
  return false;
}

// The walk does not go into the children of these elements, so their text never reaches the
// builder.
bool skipped(const xmlNode* n) {
  return isOneOf(n->name, {"script", "style", "head", "title", "noscript", "template"});
}
bool paragraph(const xmlNode* n) {
  return isOneOf(
      n->name, {"p", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "table", "ul", "ol", "pre"});
}
bool block(const xmlNode* n) {
  return paragraph(n) ||
         isOneOf(n->name, {"div", "tr", "li", "section", "article", "header", "footer", "hr",
                           "address", "dl", "dt", "dd", "center", "form", "fieldset"});
}

// Collects text: white space collapsed, line and paragraph breaks at block edges, quote marks at
// the start of lines inside blockquotes.
class TextBuilder {
 public:
  // `space_` outlives the call, so blanks at the end of one text node and the start of the next
  // become a single blank.
  void text(const char* s) {
    for (const char* p = s; *p != '\0'; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      // A no-break space (U+00A0, C2 A0 in UTF-8) counts as a blank.
      if (c == 0xC2 && static_cast<unsigned char>(p[1]) == 0xA0) {
        ++p;
        space_ = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        space_ = true;
        continue;
      }
      // At the start of a line a waiting blank is dropped and the quote marks are written instead.
      if (atLineStart()) {
        startLine();
      } else if (space_) {
        out_ += ' ';
      }
      space_ = false;
      out_ += *p;
    }
  }
  // Adds a break on each call, unlike `blockBreak`, so two "br" in a row leave an empty line.
  void lineBreak() {
    out_ += '\n';
    space_ = false;
  }
  // Adds only what is missing, so nested or adjacent block edges do not pile up: after "a" a
  // paragraph edge gives "a" and two line breaks, and a second one adds nothing. Before the first
  // output it adds no break.
  void blockBreak(bool blankLine) {
    trimLineEnd();
    if (out_.empty()) return;
    if (out_.back() != '\n') out_ += '\n';
    if (blankLine && (out_.size() < 2 || out_[out_.size() - 2] != '\n')) out_ += '\n';
    space_ = false;
  }
  void listItem() {
    blockBreak(false);
    // The marker makes the line non-empty, so `text` would no longer add the quote marks; they
    // have to be written here.
    startLine();
    out_ += "- ";
  }
  void quote(int delta) { quoteDepth_ += delta; }
  std::string finish() {
    while (!out_.empty() && (out_.back() == ' ' || out_.back() == '\n')) out_.pop_back();
    while (!out_.empty() && out_.front() == '\n') out_.erase(0, 1);
    return out_;
  }

 private:
  bool atLineStart() const { return out_.empty() || out_.back() == '\n'; }
  void startLine() {
    for (int i = 0; i < quoteDepth_; ++i) out_ += "> ";
  }
  void trimLineEnd() {
    while (!out_.empty() && out_.back() == ' ') out_.pop_back();
  }

  std::string out_;
  bool space_ = false;
  int quoteDepth_ = 0;
};

void enter(const xmlNode* n, TextBuilder& b) {
  if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
    if (n->content != nullptr) b.text(reinterpret_cast<const char*>(n->content));
    return;
  }
  if (n->type != XML_ELEMENT_NODE) return;
  if (isOneOf(n->name, {"br"})) b.lineBreak();
  // Returns early because "li" is also a block and `listItem` has already made the break.
  if (isOneOf(n->name, {"li"})) {
    b.listItem();
    return;
  }
  // Only sets the waiting blank, which keeps the text of neighbouring table cells apart.
  if (isOneOf(n->name, {"td", "th"})) b.text(" ");
  if (block(n)) b.blockBreak(paragraph(n));
  // The new depth shows from the next line that starts, as marks are written together with its
  // first character.
  if (isOneOf(n->name, {"blockquote"})) b.quote(+1);
}

void leave(const xmlNode* n, TextBuilder& b) {
  if (n->type != XML_ELEMENT_NODE) return;
  if (isOneOf(n->name, {"blockquote"})) b.quote(-1);
  if (block(n)) b.blockBreak(paragraph(n));
}

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

struct ContextFree {
  void operator()(htmlParserCtxt* c) const { htmlFreeParserCtxt(c); }
};

}  // namespace

std::string htmlToText(std::string_view html) {
  return readHtmlText(html).text;
}

HtmlText readHtmlText(std::string_view html) {
  // libxml2 takes the length as an int, so the size must fit before the cast below.
  if (html.empty() || html.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return {};
  }
  std::unique_ptr<htmlParserCtxt, ContextFree> context(htmlNewParserCtxt());
  if (!context) return {};
  // The encoding is fixed, so the caller must pass UTF-8 whatever the markup declares. NONET keeps
  // the parser from loading anything over the network.
  std::unique_ptr<xmlDoc, DocFree> doc(htmlCtxtReadMemory(
      context.get(), html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
      HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
          HTML_PARSE_COMPACT));
  // Past its depth limit the parser halts with an internal error and keeps what it had.
  const bool halted = context->instate == XML_PARSER_EOF && context->disableSAX != 0;
  const bool complete = !(halted && context->errNo == XML_ERR_INTERNAL_ERROR);
  if (!doc) return {{}, complete};
  TextBuilder b;
  // Walks the tree without recursion, so deep nesting cannot exhaust the stack.
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  const xmlNode* n = root;
  while (n != nullptr) {
    enter(n, b);
    // Elements without a descent are left at once; the others are left on the way up. Each entered
    // element is thus left exactly once, which keeps the quote depth balanced.
    const bool descend = n->type == XML_ELEMENT_NODE && !skipped(n) && n->children != nullptr;
    if (descend) {
      n = n->children;
      continue;
    }
    if (n->type == XML_ELEMENT_NODE) leave(n, b);
    // After a last child, climbs until a node has a next sibling, leaving each parent on the way.
    // For "b" as the last child of "p", the end of its text leaves "b" and then "p".
    while (n != root && n->next == nullptr) {
      n = n->parent;
      leave(n, b);
    }
    // Stops at the root, whose siblings are not part of the walk.
    n = n == root ? nullptr : n->next;
  }
  return {b.finish(), complete};
}

}  // namespace rivo::mail
