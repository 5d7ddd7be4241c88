/*
 * Fills a GMime message from an OutgoingMail and prints it to a string. Header values pass through
 * singleLine before GMime gets them, and the body travels as bytes through stream, wrapper and
 * text part. Objects made here are released by their smart pointers, apart from the date and the
 * format options, which are freed by hand. GMime is initialised once, before the first message is
 * created.
 */
#include "mail_writer.h"

#include <gmime/gmime.h>

#include <mutex>

#include "berlin_time.h"
#include "glib_ptr.h"

namespace rivo::mail {
namespace {

// Ids are kept without brackets. In-Reply-To and References are set as raw header text and need
// them added, while GMime adds them itself for the Message-ID.
std::string bracketed(const std::string& id) {
  return "<" + id + ">";
}

// Header values come from checked rows, but a line break must never start a header of its own.
std::string singleLine(std::string s) {
  for (char& c : s) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return s;
}

}  // namespace

std::string composeMail(const OutgoingMail& mail) {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
  GObjectPtr<GMimeMessage> message(g_mime_message_new(TRUE));
  auto* object = GMIME_OBJECT(message.get());
  const std::string fromName = singleLine(mail.from.name);
  g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM,
                             fromName.empty() ? nullptr : fromName.c_str(),
                             singleLine(mail.from.address).c_str());
  for (const auto& to : mail.to) {
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, nullptr,
                               singleLine(to).c_str());
  }
  g_mime_message_set_subject(message.get(), singleLine(mail.subject).c_str(), "utf-8");
  GDateTime* date = newBerlinDateTime(mail.date);
  // If no date could be made, the mail goes on without one being set. The message holds its own
  // reference, so ours is released.
  if (date != nullptr) {
    g_mime_message_set_date(message.get(), date);
    g_date_time_unref(date);
  }
  g_mime_message_set_message_id(message.get(), singleLine(mail.messageId).c_str());
  if (!mail.inReplyTo.empty()) {
    g_mime_object_set_header(object, "In-Reply-To", bracketed(singleLine(mail.inReplyTo)).c_str(),
                             nullptr);
  }
  if (!mail.references.empty()) {
    std::string refs;
    for (const auto& r : mail.references)
      refs += (refs.empty() ? "" : " ") + bracketed(singleLine(r));
    g_mime_object_set_header(object, "References", refs.c_str(), nullptr);
  }

  // The body's bytes go in as UTF-8 as they are (setting the text would pick a charset of its own).
  GObjectPtr<GMimeTextPart> body(g_mime_text_part_new_with_subtype("plain"));
  GObjectPtr<GMimeStream> bytes(
      g_mime_stream_mem_new_with_buffer(mail.bodyText.data(), mail.bodyText.size()));
  // DEFAULT says that the stream holds unencoded bytes; the quoted-printable encoding set below is
  // applied on output.
  GObjectPtr<GMimeDataWrapper> content(
      g_mime_data_wrapper_new_with_stream(bytes.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(GMIME_PART(body.get()), content.get());
  g_mime_text_part_set_charset(body.get(), "utf-8");
  g_mime_part_set_content_encoding(GMIME_PART(body.get()), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
  g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(body.get()));

  GMimeFormatOptions* options = g_mime_format_options_new();
  g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
  GCharPtr text(g_mime_object_to_string(object, options));
  g_mime_format_options_free(options);
  // An empty string tells the caller that GMime produced no text.
  return text ? std::string(text.get()) : std::string();
}

}  // namespace rivo::mail
