// Fuzz target: any bytes as an incoming mail, read as MIME and analysed, as the job runner does
// with whatever a mailbox holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mail_analysis.h"
#include "mime_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const auto mail = rivo::mail::readMime(raw);
  rivo::mail::SenderContext known{"c", "Jana Jensen", "co", "Firma", "l"};
  (void)rivo::mail::analyseMail({mail, {}, 1773130500, true, "Vertrieb"});
  (void)rivo::mail::analyseMail({mail, known, 1773130500, true, "Vertrieb"});
  return 0;
}
