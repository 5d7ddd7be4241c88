#include "imap_session.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <sstream>

namespace rivo::mail {
namespace {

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

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

std::optional<MailboxStatus> parseExamine(const std::string& text) {
  MailboxStatus status;
  const std::string u = upper(text);
  auto validity = numberAfter(u, "[UIDVALIDITY ");
  if (!validity) return std::nullopt;
  status.uidValidity = *validity;
  status.uidNext = numberAfter(u, "[UIDNEXT ").value_or(0);
  std::istringstream lines(u);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("* ", 0) != 0 || line.find(" EXISTS") == std::string::npos) continue;
    if (auto n = numberAfter(line, "* ")) status.exists = *n;
  }
  return status;
}

std::vector<UidEntry> parseUidFlags(const std::string& text, std::uint64_t afterUid) {
  std::vector<UidEntry> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::string u = upper(line);
    if (u.rfind("* ", 0) != 0 || u.find(" FETCH ") == std::string::npos) continue;
    auto uid = numberAfter(u, "UID ");
    if (!uid || *uid <= afterUid) continue;
    bool seen = false;
    if (const auto flags = u.find("FLAGS ("); flags != std::string::npos) {
      const auto close = u.find(')', flags);
      seen = u.substr(flags, close == std::string::npos ? std::string::npos : close - flags)
                 .find("\\SEEN") != std::string::npos;
    }
    out.push_back({*uid, seen});
  }
  std::sort(out.begin(), out.end(), [](const UidEntry& a, const UidEntry& b) { return a.uid < b.uid; });
  out.erase(std::unique(out.begin(), out.end(),
                        [](const UidEntry& a, const UidEntry& b) { return a.uid == b.uid; }),
            out.end());
  return out;
}

Outcome<std::unique_ptr<ImapSession>> ImapSession::open(const ImapLogin& login,
                                                        const NetPolicy& policy, Timeouts timeouts) {
  auto endpoint = imapEndpoint(login.host, login.port, policy);
  if (!endpoint) return endpoint.failure();
  auto session = std::make_unique<ImapSession>(policy, timeouts);
  session->base_ = endpoint.value().url;
  if (endpoint.value().startTls) {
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

Outcome<std::vector<UidEntry>> ImapSession::uidsAfter(std::uint64_t afterUid) {
  auto text = command("INBOX", "UID FETCH " + std::to_string(afterUid + 1) + ":* (UID FLAGS)");
  if (!text) return text.failure();
  return parseUidFlags(text.value(), afterUid);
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
  for (auto uid : uids) set += (set.empty() ? "" : ",") + std::to_string(uid);
  auto text = command("INBOX", "UID STORE " + set + " -FLAGS.SILENT (\\Seen)");
  if (!text) return text.failure();
  return Done{};
}

}  // namespace rivo::mail
