/*
 * Fetches new inbox mail for the accounts the database names and stores it with its analysis.
 * run() takes the accounts one by one; fetchAccount() keeps the timings around fetchInto(), which
 * opens the password, connects, lists the UIDs after the last known one, then fetches, parses,
 * analyses and stores in batches. Mailbox failures are recorded through finish_fetch and returned
 * in the report. Database errors are thrown and end only that account, except in run()'s own
 * query, where they end the whole run.
 */
#include "mail_fetch_job.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <set>

#include "berlin_time.h"
#include "german_text.h"
#include "imap_session.h"
#include "mail_analysis.h"
#include "mime_reader.h"
#include "rivo/ascii.h"

namespace rivo::jobs {
namespace {

using Stopwatch = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot distort a measurement.
double msSince(Stopwatch::time_point start) {
  return std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
}

// Runs `sql` and adds the time to `ms`; throws on a database error (the run stops, the report says
// why, the next run retries).
backend::PgResult query(backend::PgConnection& db, double& ms, const std::string& sql,
                        const backend::Params& params) {
  // The time is added before the outcome is checked, so failed statements count too.
  const auto start = Stopwatch::now();
  auto out = db.exec(sql, params);
  ms += msSince(start);
  if (!out) throw std::runtime_error("database: " + out.error().message);
  return std::move(out).value();
}

// Cuts UTF-8 text to at most `bytes` bytes without splitting a character.
std::string utf8Prefix(const std::string& s, std::size_t bytes) {
  if (s.size() <= bytes) return s;
  // Steps back while the first byte cut off is a continuation byte. For the bytes 61 C3 A4 and a
  // limit of 2, s[2] is A4, so end drops to 1; s[1] is C3, a lead byte, and only 61 is kept.
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}

nlohmann::json addressList(const std::vector<mail::MailAddress>& list) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& a : list)
    out.push_back({{"name", a.name}, {"email", ascii::toLower(a.address)}});
  return out;
}

nlohmann::json optionalTime(const std::optional<std::int64_t>& t) {
  return t ? nlohmann::json(mail::isoUtc(*t)) : nlohmann::json();
}

nlohmann::json analysisJson(const mail::Analysis& a) {
  nlohmann::json suggestions = nlohmann::json::array();
  for (const auto& s : a.suggestions) {
    suggestions.push_back({{"type", s.type},
                           {"title", s.title},
                           {"description", s.description},
                           {"confidence", s.confidence},
                           {"due_at", optionalTime(s.dueAt)},
                           {"start_at", optionalTime(s.startAt)},
                           {"end_at", optionalTime(s.endAt)},
                           {"auto_create", s.autoCreate}});
  }
  nlohmann::json out = {{"summary", a.summary},
                        {"label", a.label},
                        {"label_confidence", a.labelConfidence},
                        {"suggestions", suggestions}};
  // The draft key is left out when there is no draft, unlike the times above, which are present as
  // null.
  if (a.draft) {
    out["draft"] = {
        {"subject", a.draft->subject}, {"body_text", a.draft->bodyText}, {"to", a.draft->to}};
  }
  return out;
}

// Carries the UID along with the mail, because skipped messages make positions in the batch differ
// from those in the list.
struct Fetched {
  std::uint64_t uid;
  mail::ParsedMail mail;
};

}  // namespace

// One row of accounts_to_fetch. The password stays sealed here and is opened only in fetchInto().
struct MailFetchJob::Account {
  std::string id;
  std::string address;
  std::string host;
  int port = 0;
  std::string username;
  std::string sealedPassword;
  std::string signature;
};

void MailFetchJob::Timings::add(const Timings& o) {
  connectMs += o.connectMs;
  imapMs += o.imapMs;
  mimeMs += o.mimeMs;
  analysisMs += o.analysisMs;
  sqlMs += o.sqlMs;
}

nlohmann::json MailFetchJob::Timings::json() const {
  return {{"connect", connectMs},
          {"imap", imapMs},
          {"mime", mimeMs},
          {"analysis", analysisMs},
          {"sql", sqlMs}};
}

nlohmann::json MailFetchJob::run(TimePoint now, bool requestedOnly) {
  Timings timings;
  nlohmann::json accounts = nlohmann::json::array();
  auto rows = query(db_, timings.sqlMs,
                    "SELECT account_id, email_address, imap_host, imap_port, username, "
                    "sealed_password, signature FROM mail_private.accounts_to_fetch($1)",
                    {requestedOnly ? "true" : "false"});
  for (int i = 0; i < rows.rows(); ++i) {
    // The braces fill Account by position, so the column order of the SELECT and the field order
    // must change together. A NULL port becomes 0.
    Account a{rows.text(i, 0), rows.text(i, 1),
              rows.text(i, 2), rows.isNull(i, 3) ? 0 : std::stoi(rows.text(i, 3)),
              rows.text(i, 4), rows.text(i, 5),
              rows.text(i, 6)};
    try {
      accounts.push_back(fetchAccount(a, now, timings));
    } catch (const std::exception& e) {
      // The database, not the mailbox, failed: the next run starts where this one stopped.
      std::cerr << "jobs: fetching " << a.id << " stopped: " << e.what() << "\n";
      accounts.push_back({{"account_id", a.id}, {"error", "database"}});
    }
  }
  return {{"accounts", accounts}, {"timings_ms", timings.json()}};
}

nlohmann::json MailFetchJob::fetchAccount(const Account& account, TimePoint now, Timings& total) {
  Timings mine;
  nlohmann::json report;
  try {
    report = fetchInto(account, now, mine);
  } catch (...) {
    // The time spent before a database error still counts in the run's total.
    total.add(mine);
    throw;
  }
  total.add(mine);
  report["timings_ms"] = mine.json();
  return report;
}

// Works on one mailbox from opening the password to finish_fetch. Mailbox failures come back as a
// report with an error code, database errors as exceptions.
nlohmann::json MailFetchJob::fetchInto(const Account& account, TimePoint now, Timings& t) {
  nlohmann::json report = {{"account_id", account.id}, {"stored", 0}, {"duplicates", 0}};
  const std::string nowIso = isoTime(now);
  // Records the failure with the account and returns the report with the counts reached so far. If
  // this query fails as well, it throws and run() reports a database error instead.
  auto fail = [&](const mail::MailFailure& f) {
    std::cerr << "jobs: fetching " << account.id << " failed: " << f.code << " (" << f.detail
              << ")\n";
    query(db_, t.sqlMs, "SELECT mail_private.finish_fetch($1, $2::timestamptz, $3)",
          {account.id, nowIso, f.code});
    report["error"] = f.code;
    return report;
  };
  if (secrets_ == nullptr) return fail({"secret_unreadable", "the runner has no key"});
  auto password = secrets_->open(account.sealedPassword);
  if (!password) return fail({"secret_unreadable", password.error()});

  auto start = Stopwatch::now();
  auto opened = mail::ImapSession::open(
      {account.host, account.port, account.username, password.value()}, config_.policy, timeouts_);
  if (!opened) return fail(opened.failure());
  auto& session = *opened.value();
  auto status = session.examineInbox();
  t.connectMs += msSince(start);
  if (!status) return fail(status.failure());

  // IMAP UIDs identify the same messages only while UIDVALIDITY is unchanged, so it goes to the
  // database together with the UIDs.
  const std::string validity = std::to_string(status.value().uidValidity);
  const auto begun =
      query(db_, t.sqlMs, "SELECT last_uid, first_fetch FROM mail_private.begin_fetch($1, $2)",
            {account.id, validity});
  const auto last = std::stoull(begun.text(0, 0));
  const bool firstFetch = begun.text(0, 1) == "t";
  // UIDNEXT is the lowest UID a new message could get: with last at 41 and uidNext at 42, nothing
  // has arrived. A uidNext of 0 decides nothing, and the list is requested.
  const bool nothingNew = status.value().exists == 0 ||
                          (status.value().uidNext != 0 && status.value().uidNext <= last + 1);
  std::vector<mail::UidEntry> entries;
  if (!nothingNew) {
    start = Stopwatch::now();
    auto listed = session.uidsAfter(last, status.value().exists);
    t.connectMs += msSince(start);
    if (!listed) return fail(listed.failure());
    entries = std::move(listed.value());
  }
  // A new mailbox brings only its newest messages along.
  if (firstFetch && entries.size() > config_.initialFetchLimit) {
    // With UIDs 10 to 14 and a limit of 3, this is entries[1], UID 11, and 12 to 14 are kept. The
    // size check above keeps the index from going below zero. Both this and the erase rely on
    // ascending UIDs.
    const auto skipTo = entries[entries.size() - config_.initialFetchLimit - 1].uid;
    query(db_, t.sqlMs, "SELECT mail_private.skip_to_uid($1, $2, $3)",
          {account.id, validity, std::to_string(skipTo)});
    entries.erase(entries.begin(),
                  entries.end() - static_cast<std::ptrdiff_t>(config_.initialFetchLimit));
  }
  // Cuts the tail, so the lowest UIDs come first; later runs list from last_uid on and can reach
  // the higher ones.
  if (entries.size() > config_.fetchLimitPerRun) entries.resize(config_.fetchLimitPerRun);

  std::vector<std::uint64_t> unseen;
  constexpr std::size_t kBatch = 50;
  // A failure in mid-batch is kept here instead of returned at once, so that the messages already
  // fetched are still stored and their seen flags put back.
  std::optional<mail::MailFailure> stopped;
  // 120 entries make batches of 50, 50 and 20; a failure ends the loop after its own batch.
  for (std::size_t from = 0; from < entries.size() && !stopped; from += kBatch) {
    std::vector<Fetched> batch;
    for (std::size_t i = from; i < std::min(entries.size(), from + kBatch); ++i) {
      start = Stopwatch::now();
      auto raw = session.fetch(entries[i].uid, config_.maxMessageBytes);
      t.imapMs += msSince(start);
      if (!raw && raw.failure().code == "message_too_large") {
        query(db_, t.sqlMs, "SELECT mail_private.skip_to_uid($1, $2, $3)",
              {account.id, validity, std::to_string(entries[i].uid)});
        continue;
      }
      if (!raw) {
        stopped = raw.failure();
        break;
      }
      // Only messages that were unseen before the fetch are noted; those already read keep their
      // flag.
      if (!entries[i].seen) unseen.push_back(entries[i].uid);
      start = Stopwatch::now();
      batch.push_back({entries[i].uid, mail::readMime(raw.value())});
      t.mimeMs += msSince(start);
    }
    // Empty when every message was too large or the first fetch failed; there is then nothing to
    // look up or store.
    if (batch.empty()) continue;

    // Who the senders are, for the whole batch in one query.
    nlohmann::json senders = nlohmann::json::array();
    for (const auto& f : batch) senders.push_back(ascii::toLower(f.mail.from.address));
    auto known =
        query(db_, t.sqlMs,
              "SELECT address, contact_id, contact_name, company_id, company_name, lead_id "
              "FROM mail_private.sender_contexts($1, ARRAY(SELECT "
              "jsonb_array_elements_text($2::jsonb)))",
              {account.id, senders.dump()});
    // Keyed by lower-case address, as the lookup below expects. A missing company or lead becomes
    // an empty string, which the payload turns into null.
    std::map<std::string, mail::SenderContext> contexts;
    for (int r = 0; r < known.rows(); ++r) {
      contexts[known.text(r, 0)] = {
          known.text(r, 1), known.text(r, 2), known.optText(r, 3).value_or(""),
          known.optText(r, 4).value_or(""), known.optText(r, 5).value_or("")};
    }

    for (const auto& f : batch) {
      const auto& m = f.mail;
      const std::int64_t nowSeconds = unixSeconds(now);
      // The Date header is the sender's claim: a time up to one day ahead is accepted, a later or
      // missing one is replaced by now. With now at 1000000, 1086400 is kept and 1086401 becomes
      // 1000000. Only the analysis uses this value; sent_at in the payload keeps the header's
      // time.
      const std::int64_t written =
          m.sentAt && *m.sentAt <= nowSeconds + 86400 ? *m.sentAt : nowSeconds;
      // Looks before indexing, because operator[] on a map would insert an entry for an unknown
      // sender; such a sender gets an empty context.
      const auto context = contexts.count(ascii::toLower(m.from.address)) != 0
                               ? contexts[ascii::toLower(m.from.address)]
                               : mail::SenderContext{};
      start = Stopwatch::now();
      // The fourth argument is true while the mail is no older than proposeMaxAgeDays; 7 days
      // would be 604800 seconds, the limit included. A date slightly ahead gives a negative age
      // and passes too.
      const auto analysis = mail::analyseMail(
          {m, context, written, nowSeconds - written <= config_.proposeMaxAgeDays * 86400,
           account.signature});
      t.analysisMs += msSince(start);

      nlohmann::json participants = nlohmann::json::array();
      for (const auto* list : {&m.to, &m.cc}) {
        for (const auto& a : *list) participants.push_back(ascii::toLower(a.address));
      }
      // The sender goes first, ahead of the To and Cc addresses, and is left out when the mail
      // names none. Repeated addresses are not merged.
      if (!m.from.address.empty())
        participants.insert(participants.begin(), ascii::toLower(m.from.address));
      // The analysis above saw the whole text; only the stored body and the snippet made from it
      // are limited to 200000 bytes.
      const std::string body = utf8Prefix(m.bodyText, 200000);
      nlohmann::json payload = {
          {"message_id", m.messageId},
          {"in_reply_to", m.inReplyTo},
          {"references", m.references},
          {"subject", mail::oneLine(m.subject)},
          {"sender_name", m.from.name.empty() ? nlohmann::json() : nlohmann::json(m.from.name)},
          {"sender_email", m.from.address.empty() ? nlohmann::json()
                                                  : nlohmann::json(ascii::toLower(m.from.address))},
          {"to", addressList(m.to)},
          {"cc", addressList(m.cc)},
          {"participants", participants},
          {"sent_at", optionalTime(m.sentAt)},
          {"received_at", nowIso},
          {"body_text", body},
          {"snippet", mail::shorten(mail::oneLine(body), 160)},
          {"automatic", analysis.automatic.kind != mail::AutomaticKind::None},
          {"automatic_reason", analysis.automatic.reason.empty()
                                   ? nlohmann::json()
                                   : nlohmann::json(analysis.automatic.reason)},
          {"analysis", analysisJson(analysis)},
          {"context",
           {{"contact_id",
             context.contactId.empty() ? nlohmann::json() : nlohmann::json(context.contactId)},
            {"company_id",
             context.companyId.empty() ? nlohmann::json() : nlohmann::json(context.companyId)},
            {"lead_id",
             context.leadId.empty() ? nlohmann::json() : nlohmann::json(context.leadId)}}}};
      auto stored = query(db_, t.sqlMs, "SELECT mail_private.store_inbound($1, $2, $3, $4::jsonb)",
                          {account.id, validity, std::to_string(f.uid), payload.dump()});
      // Parsed without exceptions: an unreadable answer is not an object and counts as stored.
      const auto result = nlohmann::json::parse(stored.text(0, 0), nullptr, false);
      if (result.is_object() && result.value("duplicate", false)) {
        report["duplicates"] = report["duplicates"].get<int>() + 1;
      } else {
        report["stored"] = report["stored"].get<int>() + 1;
      }
    }
  }

  // Fetching marked them seen on the server; the team's own mail programs should still show
  // them as new.
  for (std::size_t from = 0; from < unseen.size(); from += 500) {
    // Flags go back in groups of at most 500 UIDs, so 1200 take three calls. The result is
    // ignored: a failure here does not fail the fetch.
    std::vector<std::uint64_t> chunk(
        unseen.begin() + static_cast<std::ptrdiff_t>(from),
        unseen.begin() + static_cast<std::ptrdiff_t>(std::min(unseen.size(), from + 500)));
    start = Stopwatch::now();
    (void)session.markUnseen(chunk);
    t.imapMs += msSince(start);
  }
  // Reported only now that the fetched messages are stored. fail() calls finish_fetch with the
  // code, so the call below, with NULL for no error, is reached only by a complete run.
  if (stopped) return fail(*stopped);
  query(db_, t.sqlMs, "SELECT mail_private.finish_fetch($1, $2::timestamptz, NULL)",
        {account.id, nowIso});
  return report;
}

}  // namespace rivo::jobs
