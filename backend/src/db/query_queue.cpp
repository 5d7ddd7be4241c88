#include "query_queue.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace rivo::backend {
namespace {

using Transactions = std::vector<std::span<const Statement>>;

PgError brokenConnection(PGconn* conn) {
  return PgError{"08006", PQerrorMessage(conn), "", ""};
}

// Ends the results of one step: NULL follows each.
void drainStep(PGconn* conn) {
  while (PGresult* rest = PQgetResult(conn)) PQclear(rest);
}

// Reads up to and with the sync point that closes a transaction; false when the connection broke.
bool readSync(PGconn* conn) {
  while (PGresult* r = PQgetResult(conn)) {
    const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    PQclear(r);
    if (sync) return true;
  }
  return false;
}

// Makes room for the statements of this run that are not prepared yet.
std::optional<PgError> makeRoom(PGconn* conn, const Transactions& transactions,
                                PreparedStatements& prepared) {
  std::vector<std::string> texts;
  std::size_t incoming = 0;
  for (const auto& statements : transactions) {
    for (const auto& st : statements) {
      if (std::find(texts.begin(), texts.end(), st.sql) != texts.end()) continue;
      texts.push_back(st.sql);
      if (prepared.find(st.sql) == nullptr) ++incoming;
    }
  }
  for (const auto& name : prepared.evict(incoming, texts)) {
    auto out = exec(conn, "DEALLOCATE \"" + name + "\"");
    if (!out) return out.error();
  }
  return std::nullopt;
}

// One protocol step of a transaction: a statement's execution, or its preparation right before
// its first execution in the run (after the statements before it, so under the same role).
struct Step {
  const Statement* statement;
  std::string preparedName;  // non-empty: the step prepares `statement` under this name
};

class Run {
 public:
  Run(PGconn* conn, const Transactions& transactions, PreparedStatements* prepared)
      : conn_(conn), transactions_(transactions), prepared_(prepared) {}

  std::vector<PipelineOutcome> operator()() {
    std::vector<PipelineOutcome> out(transactions_.size());
    if (prepared_ != nullptr) {
      if (auto e = makeRoom(conn_, transactions_, *prepared_)) return failAll(std::move(out), *e);
    }
    if (PQenterPipelineMode(conn_) != 1)
      return failAll(std::move(out), PgError{"08000", PQerrorMessage(conn_), "", ""});
    steps_.resize(transactions_.size());
    if (!sendAll()) {
      PgError e{"08000", PQerrorMessage(conn_), "", ""};
      PQexitPipelineMode(conn_);
      return failAll(std::move(out), e);
    }
    bool failed = false;
    for (std::size_t t = 0; t < transactions_.size(); ++t) {
      out[t] = readTransaction(t);
      failed = failed || out[t].error.has_value();
    }
    PQexitPipelineMode(conn_);
    if (failed && PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
    return out;
  }

  // The transactions that failed only because a statement they use was to be prepared by an
  // earlier one that failed before it: run again, they prepare it themselves.
  const std::vector<std::size_t>& unpreparedByOthers() const { return retry_; }

 private:
  static std::vector<PipelineOutcome> failAll(std::vector<PipelineOutcome> out, const PgError& e) {
    for (auto& o : out) o.error = e;
    return out;
  }

  bool sendAll() {
    std::unordered_map<std::string, std::string> preparing;  // the same text twice is prepared once
    for (std::size_t t = 0; t < transactions_.size(); ++t) {
      for (const auto& st : transactions_[t]) {
        auto values = paramPointers(st.params);
        const int count = static_cast<int>(values.size());
        if (prepared_ == nullptr) {
          steps_[t].push_back({&st, ""});
          if (PQsendQueryParams(conn_, st.sql.c_str(), count, nullptr, values.data(), nullptr,
                                nullptr, 0) != 1)
            return false;
          continue;
        }
        std::string name;
        if (const std::string* known = prepared_->find(st.sql)) {
          name = *known;
        } else if (auto it = preparing.find(st.sql); it != preparing.end()) {
          name = it->second;
        } else {
          name = prepared_->newName();
          preparing.emplace(st.sql, name);
          steps_[t].push_back({&st, name});
          if (PQsendPrepare(conn_, name.c_str(), st.sql.c_str(), count, nullptr) != 1) return false;
        }
        steps_[t].push_back({&st, ""});
        if (PQsendQueryPrepared(conn_, name.c_str(), count, values.data(), nullptr, nullptr, 0) !=
            1)
          return false;
      }
      if (PQpipelineSync(conn_) != 1) return false;
    }
    return true;
  }

  PipelineOutcome readTransaction(std::size_t t) {
    PipelineOutcome out;
    if (broken_) {
      out.error = brokenConnection(conn_);
      return out;
    }
    for (const auto& step : steps_[t]) {
      PGresult* r = PQgetResult(conn_);
      if (r == nullptr) {
        out.error = brokenConnection(conn_);
        broken_ = true;
        return out;
      }
      const std::string& sql = step.statement->sql;
      const auto status = PQresultStatus(r);
      if (status == PGRES_FATAL_ERROR && !out.error) {
        out.error = pgErrorOf(r, conn_);
        // Later transactions find the statement missing; they fail as its preparation did.
        if (auto failed = unprepared_.find(sql); failed != unprepared_.end()) {
          out.error = failed->second;
        } else if (step.preparedName.empty() && skipped_.count(sql) != 0) {
          retry_.push_back(t);
        }
      }
      if (!step.preparedName.empty()) {
        if (status == PGRES_COMMAND_OK) prepared_->add(sql, step.preparedName);
        if (status == PGRES_FATAL_ERROR) unprepared_.emplace(sql, pgErrorOf(r, conn_));
        if (status == PGRES_PIPELINE_ABORTED) skipped_.insert(sql);
        PQclear(r);
      } else if (status == PGRES_FATAL_ERROR || status == PGRES_PIPELINE_ABORTED) {
        PQclear(r);
      } else {
        out.results.emplace_back(r);
      }
      drainStep(conn_);
    }
    // A sync point that never came leaves the outcome as the statements told it; the next
    // transaction learns that the connection broke.
    broken_ = !readSync(conn_);
    return out;
  }

  PGconn* conn_;
  const Transactions& transactions_;
  PreparedStatements* prepared_;
  std::vector<std::vector<Step>> steps_;
  std::unordered_map<std::string, PgError> unprepared_;  // preparations that failed
  std::unordered_set<std::string> skipped_;              // preparations an earlier failure skipped
  std::vector<std::size_t> retry_;
  bool broken_ = false;
};

// A prepared statement whose tables or functions were replaced may no longer fit its result shape.
bool isStalePlan(const std::optional<PgError>& e) {
  return e && e->sqlstate == "0A000" && e->message.find("cached plan") != std::string::npos;
}

std::vector<PipelineOutcome> runTransactions(PGconn* conn, const Transactions& transactions,
                                             PreparedStatements* prepared) {
  Run run(conn, transactions, prepared);
  auto out = run();
  if (prepared == nullptr) return out;
  std::vector<std::size_t> again = run.unpreparedByOthers();
  bool stale = false;
  for (std::size_t t = 0; t < out.size(); ++t) {
    if (isStalePlan(out[t].error)) {
      stale = true;
      again.push_back(t);
    }
  }
  // Those transactions ran nothing: they start over, with freshly prepared statements after a
  // stale plan. Each round settles at least the first of them.
  while (!again.empty()) {
    if (stale) {
      prepared->clear();
      if (auto dropped = exec(conn, "DEALLOCATE ALL"); !dropped) {
        for (const std::size_t t : again) out[t] = {{}, dropped.error()};
        return out;
      }
    }
    std::sort(again.begin(), again.end());
    Transactions subset;
    for (const std::size_t t : again) subset.push_back(transactions[t]);
    Run retry(conn, subset, prepared);
    auto retried = retry();
    for (std::size_t i = 0; i < again.size(); ++i) out[again[i]] = std::move(retried[i]);
    std::vector<std::size_t> next;
    for (const std::size_t i : retry.unpreparedByOthers()) next.push_back(again[i]);
    again = std::move(next);
    stale = false;
  }
  return out;
}

}  // namespace

std::size_t QueryQueue::push(std::vector<Statement> statements) {
  transactions_.push_back(std::move(statements));
  return transactions_.size() - 1;
}

std::vector<PipelineOutcome> QueryQueue::run(PGconn* conn, PreparedStatements* prepared) const {
  const Transactions transactions(transactions_.begin(), transactions_.end());
  return runTransactions(conn, transactions, prepared);
}

PipelineOutcome runPipeline(PGconn* conn, const std::vector<Statement>& statements,
                            PreparedStatements* prepared) {
  return std::move(runTransactions(conn, {std::span<const Statement>(statements)}, prepared)[0]);
}

}  // namespace rivo::backend
