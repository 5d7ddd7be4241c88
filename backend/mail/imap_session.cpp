/*
 * Sends IMAP commands through one libcurl handle and parses the untagged answers. open sets the
 * base URL, the TLS demand and the credentials that later calls build on; command runs a custom
 * request on that handle, while fetch uses libcurl's own message download. examineInbox supplies
 * the message count that uidsAfter walks down in slices, and parseSearch gives it sorted UIDs for
 * a binary search. A failed transfer comes back as a failure, without partial results.
 */
#include "imap_session.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <sstream>

#include "rivo/ascii.h"

namespace rivo::mail {
namespace {

// Reads the digits right behind the first occurrence of the marker: "[UIDNEXT 42]" gives 42, as
// from_chars stops at the bracket. A missing marker, a non-digit in that place or a number too
// large for 64 bits gives no value.
std::optional<std::uint64_t> numberAfter(const std::string& text, const std::string& marker) {
  const auto at = text.find(marker);
  if (at == std::string::npos) return std::nullopt;
  std::uint64_t v = 0;
  const char* b = text.data() + at + marker.size();
  const char* e = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(b, e, v);
  if (ec != std::errc{} || ptr == b) return std::nullopt;
  return v;
}

}  // namespace

std::optional<MailboxStatus> parseExamine(const std::string& text) {
  MailboxStatus status;
  const std::string u = ascii::toUpper(text);
  auto validity = numberAfter(u, "[UIDVALIDITY ");
  // UIDs can't be compared between sessions without their UIDVALIDITY, so its absence fails the
  // whole parse, while a missing UIDNEXT is tolerated.
  if (!validity) return std::nullopt;
  status.uidValidity = *validity;
  status.uidNext = numberAfter(u, "[UIDNEXT ").value_or(0);
  std::istringstream lines(u);
  for (std::string line; std::getline(lines, line);) {
    // "* 23 EXISTS" gives 23; if several such lines arrive, the last one counts.
    if (line.rfind("* ", 0) != 0 || line.find(" EXISTS") == std::string::npos) continue;
    if (auto n = numberAfter(line, "* ")) status.exists = *n;
  }
  return status;
}

std::vector<std::uint64_t> parseSearch(const std::string& text, std::uint64_t afterUid) {
  std::vector<std::uint64_t> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string u = ascii::toUpper(line);
    if (u != "* SEARCH" && u.rfind("* SEARCH ", 0) != 0) continue;
    std::istringstream numbers(line.substr(8));
    for (std::string word; numbers >> word;) {
      std::uint64_t uid = 0;
      auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), uid);
      // In IMAP the range "n:*" also matches the highest UID when that lies below n, so an answer
      // can name a message already handled; the comparison with afterUid drops it.
      if (ec == std::errc{} && ptr == word.data() + word.size() && uid > afterUid)
        out.push_back(uid);
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

Outcome<std::unique_ptr<ImapSession>> ImapSession::open(const ImapLogin& login,
                                                        const NetPolicy& policy,
                                                        Timeouts timeouts) {
  auto endpoint = imapEndpoint(login.host, login.port, policy);
  if (!endpoint) return endpoint.failure();
  auto session = std::make_unique<ImapSession>(policy, timeouts);
  session->base_ = endpoint.value().url;
  if (endpoint.value().startTls) {
    // CURLUSESSL_ALL makes the transfer fail when the server can't switch to TLS, instead of going
    // on in plain text.
    curl_easy_setopt(session->curl_.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  }
  session->curl_.setCredentials(login.username, login.password);
  return session;
}

Outcome<std::string> ImapSession::command(const std::string& path, const std::string& request) {
  CURL* c = curl_.get();
  const std::string url = base_ + path;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.empty() ? nullptr : request.c_str());
  std::string out;
  auto done = curl_.perform(&out, 16 * 1024 * 1024);
  // The handle is shared, and fetch sets no request of its own: a custom request left here would
  // be sent again in place of the message download. It is therefore cleared before the result is
  // looked at, on failure too.
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
  if (!done) return done.failure();
  return out;
}

Outcome<MailboxStatus> ImapSession::examineInbox() {
  auto text = command("", "EXAMINE INBOX");
  if (!text) return text.failure();
  auto status = parseExamine(text.value());
  if (!status) return MailFailure{"protocol_error", "the server named no UIDVALIDITY for INBOX"};
  return *status;
}

Outcome<std::vector<UidEntry>> ImapSession::uidsAfter(std::uint64_t afterUid,
                                                      std::uint64_t exists) {
  constexpr std::uint64_t kSlice = 5000;
  std::vector<UidEntry> out;
  const std::string newer = " UID " + std::to_string(afterUid + 1) + ":*";
  // With 12000 messages the slices are 7001:12000, 2001:7000 and 1:2000. These are sequence
  // numbers, which rise together with the UIDs, so once a slice holds an older message, the slices
  // below it can't hold newer ones. An empty mailbox sends no search.
  for (std::uint64_t high = exists; high >= 1;) {
    const std::uint64_t low = high > kSlice ? high - kSlice + 1 : 1;
    const std::string slice = std::to_string(low) + ":" + std::to_string(high);
    auto all = command("INBOX", "UID SEARCH " + slice + newer);
    if (!all) return all.failure();
    auto unseen = command("INBOX", "UID SEARCH " + slice + newer + " UNSEEN");
    if (!unseen) return unseen.failure();
    const auto found = parseSearch(all.value(), afterUid);
    const auto unseenUids = parseSearch(unseen.value(), afterUid);
    for (auto uid : found) {
      out.push_back({uid, !std::binary_search(unseenUids.begin(), unseenUids.end(), uid)});
    }
    if (low == 1 || found.size() < high - low + 1) break;  // older mail begins in this slice
    high = low - 1;
  }
  // Slices were appended newest first, so the whole list needs sorting once more.
  std::sort(out.begin(), out.end(),
            [](const UidEntry& a, const UidEntry& b) { return a.uid < b.uid; });
  return out;
}

Outcome<std::string> ImapSession::fetch(std::uint64_t uid, std::size_t limit) {
  CURL* c = curl_.get();
  const std::string url = base_ + "INBOX/;UID=" + std::to_string(uid);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  std::string raw;
  auto done = curl_.perform(&raw, limit);
  if (!done) return done.failure();
  return raw;
}

Outcome<Done> ImapSession::markUnseen(const std::vector<std::uint64_t>& uids) {
  if (uids.empty()) return Done{};
  std::string set;
  // Builds a set such as "4,7,9"; the early return above avoids a command with an empty set, which
  // IMAP doesn't allow.
  for (auto uid : uids) set += (set.empty() ? "" : ",") + std::to_string(uid);
  auto text = command("INBOX", "UID STORE " + set + " -FLAGS.SILENT (\\Seen)");
  if (!text) return text.failure();
  return Done{};
}

}  // namespace rivo::mail
