/*
 * Parses raw message bytes with GMime into a ParsedMail. Text taken from GMime goes through
 * cleanUtf8, so the fields hold valid UTF-8 whatever the sender wrote. readMime reads the headers,
 * lets collectBody walk the part tree for the first plain and HTML texts, and falls back to HTML
 * when there is no plain text. Input that can't be parsed still yields a mail, with a hash as its
 * id and the raw text as its body.
 */
#include "mime_reader.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "german_text.h"
#include "glib_ptr.h"
#include "html_text.h"

namespace rivo::mail {
namespace {

void initGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

// GMime returns null for a header that is absent; here that becomes an empty string, so callers
// can't tell absent from empty.
std::string text(const char* s) {
  return s == nullptr ? std::string() : cleanUtf8(s);
}

std::string header(GMimeObject* object, const char* name) {
  return text(g_mime_object_get_header(object, name));
}

// Flattens address groups into the same list and stops after five levels, so nested groups can't
// drive the recursion deep. Entries without an address are left out.
void appendAddresses(InternetAddressList* list, std::vector<MailAddress>& out, int depth = 0) {
  if (list == nullptr || depth > 4) return;
  const int n = internet_address_list_length(list);
  for (int i = 0; i < n; ++i) {
    InternetAddress* ia = internet_address_list_get_address(list, i);
    if (INTERNET_ADDRESS_IS_MAILBOX(ia)) {
      const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(ia));
      if (addr != nullptr && *addr != '\0') {
        // A display name is one line, as a subject is: it goes into titles and headers.
        out.push_back({oneLine(text(internet_address_get_name(ia))), text(addr)});
      }
    } else if (INTERNET_ADDRESS_IS_GROUP(ia)) {
      appendAddresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(ia)), out,
                      depth + 1);
    }
  }
}

// Turns a header such as "<a@x> <b@y>" into the ids "a@x" and "b@y". The ids belong to refs, so
// they are copied before it is freed.
std::vector<std::string> messageIds(const std::string& value) {
  std::vector<std::string> out;
  if (value.empty()) return out;
  GMimeReferences* refs = g_mime_references_parse(nullptr, value.c_str());
  if (refs == nullptr) return out;
  const int n = g_mime_references_length(refs);
  for (int i = 0; i < n; ++i) {
    const char* id = g_mime_references_get_message_id(refs, i);
    if (id != nullptr && *id != '\0') out.push_back(cleanUtf8(id));
  }
  g_mime_references_free(refs);
  return out;
}

// Deeper than any mail program nests; GMime itself gives up (silently) at 1024.
constexpr int kMaxPartDepth = 100;

struct BodyParts {
  std::string plain;
  std::string html;
  bool tooDeep = false;  // parts below kMaxPartDepth were not read
};

void readTextPart(GMimeObject* part, BodyParts& body) {
  if (!GMIME_IS_TEXT_PART(part) || g_mime_part_is_attachment(GMIME_PART(part))) return;
  GMimeContentType* type = g_mime_object_get_content_type(part);
  const bool plain = g_mime_content_type_is_type(type, "text", "plain");
  const bool html = g_mime_content_type_is_type(type, "text", "html");
  // The first non-empty text of each type wins: a later plain part is ignored once plain is
  // filled, but an empty first part doesn't block it. Other text types, such as calendars, are
  // skipped.
  if ((plain && !body.plain.empty()) || (html && !body.html.empty()) || (!plain && !html)) return;
  // GMime decodes the transfer encoding and the charset here; the returned string is ours to free,
  // which GCharPtr does.
  GCharPtr decoded(g_mime_text_part_get_text(GMIME_TEXT_PART(part)));
  if (!decoded) return;
  (plain ? body.plain : body.html) = cleanUtf8(decoded.get());
}

// The first text/plain and text/html parts in reading order, without recursion.
BodyParts collectBody(GMimeObject* root) {
  BodyParts body;
  // An explicit stack of parts with their depth replaces recursion, so nesting costs heap memory
  // and not call stack.
  std::vector<std::pair<GMimeObject*, int>> pending;
  if (root != nullptr) pending.emplace_back(root, 0);
  while (!pending.empty()) {
    // A copy, not a reference, because pop_back destroys the entry.
    const auto [part, depth] = pending.back();
    pending.pop_back();
    // An attached message is no multipart, so it lands in readTextPart and is dropped there: the
    // text of a forwarded mail doesn't mix with the body.
    if (!GMIME_IS_MULTIPART(part)) {
      readTextPart(part, body);
      continue;
    }
    auto* multipart = GMIME_MULTIPART(part);
    const int n = g_mime_multipart_get_count(multipart);
    // Multiparts at depth 100 are not opened. The flag is set just when they have children, as an
    // empty one loses nothing.
    if (n > 0 && depth >= kMaxPartDepth) {
      body.tooDeep = true;
      continue;
    }
    // Pushed last to first, so the stack gives them back in reading order: for A and B, B goes in
    // first and A comes out first.
    for (int i = n - 1; i >= 0; --i)
      pending.emplace_back(g_mime_multipart_get_part(multipart, i), depth + 1);
  }
  return body;
}

// Gives mail without a Message-ID a stable one: the same raw bytes produce the same id again.
// Callers pass the original bytes, before NULs are replaced.
std::string contentHashId(std::string_view raw) {
  GCharPtr hex(g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(raw.data()), raw.size()));
  return std::string(hex.get()) + "@hash.rivo.invalid";
}

// Line feeds only, without white space at the end of the text.
std::string normalisedLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // Drops the CR of a CRLF and lets the next round copy the LF; a lone CR becomes a line feed.
      // "a\r\nb\rc" thus gives three lines.
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      out += '\n';
      continue;
    }
    out += text[i];
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ' || out.back() == '\t')) {
    out.pop_back();
  }
  return out;
}

}  // namespace

std::string cleanUtf8(std::string_view input) {
  std::string bytes(input);
  // NUL bytes are removed before the check; other invalid bytes become replacement characters.
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
  GCharPtr valid(g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())));
  return std::string(valid.get());
}

ParsedMail readMime(std::string_view raw) {
  initGMime();
  ParsedMail mail;
  // Text parts are read as C strings, so a stray NUL would cut them short.
  std::string bytes(raw);
  std::replace(bytes.begin(), bytes.end(), '\0', ' ');
  GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  // Keeps the first 100000 bytes as the body. The cut may split a character, which cleanUtf8
  // repairs.
  if (!message) {
    mail.messageId = contentHashId(raw);
    mail.bodyText = cleanUtf8(raw.substr(0, 100000));
    return mail;
  }
  auto* object = GMIME_OBJECT(message.get());
  mail.subject = text(g_mime_message_get_subject(message.get()));
  std::vector<MailAddress> from;
  appendAddresses(g_mime_message_get_from(message.get()), from);
  // Further From addresses are ignored; without a usable one, mail.from stays empty.
  if (!from.empty()) mail.from = from.front();
  appendAddresses(g_mime_message_get_to(message.get()), mail.to);
  appendAddresses(g_mime_message_get_cc(message.get()), mail.cc);
  mail.messageId = text(g_mime_message_get_message_id(message.get()));
  if (mail.messageId.empty()) mail.messageId = contentHashId(raw);
  if (auto ids = messageIds(header(object, "In-Reply-To")); !ids.empty()) mail.inReplyTo = ids[0];
  mail.references = messageIds(header(object, "References"));
  // The date belongs to the message and isn't released here. Without one, sentAt stays unset.
  if (GDateTime* date = g_mime_message_get_date(message.get())) {
    mail.sentAt = g_date_time_to_unix(date);
  }

  const BodyParts body = collectBody(g_mime_message_get_mime_part(message.get()));
  bool complete = !body.tooDeep;
  std::string readable = body.plain;
  // HTML is converted just when plain text is missing, so its completeness counts only then.
  if (readable.empty()) {
    HtmlText html = readHtmlText(body.html);
    readable = std::move(html.text);
    complete = complete && html.complete;
  }
  // Trailing white space goes before the note is appended, so exactly one blank line separates the
  // two.
  mail.bodyText = normalisedLines(readable);
  // Otherwise the conversation would show an empty mail with no hint why.
  if (!complete) {
    mail.bodyText += mail.bodyText.empty() ? "" : "\n\n";
    mail.bodyText += kUnreadableNestingNote;
  }

  mail.bulk.listUnsubscribe = header(object, "List-Unsubscribe");
  mail.bulk.listId = header(object, "List-Id");
  mail.bulk.precedence = header(object, "Precedence");
  mail.bulk.autoSubmitted = header(object, "Auto-Submitted");
  mail.bulk.xAutoreply = header(object, "X-Autoreply");
  // Kept as a pointer, since text() would make an absent Return-Path look like an empty one.
  const char* returnPath = g_mime_object_get_header(object, "Return-Path");
  mail.bulk.returnPathPresent = returnPath != nullptr;
  mail.bulk.returnPath = text(returnPath);
  return mail;
}

}  // namespace rivo::mail
