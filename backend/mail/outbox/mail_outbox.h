#pragma once
// The instance's mail outbox: every mail the stand-in "sends" is appended to one file as a JSON
// line {to, subject, kind, link, body?, sent_at}, which only local test harnesses read (mode 0600).
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace rivo::backend {

class MailOutbox {
 public:
  explicit MailOutbox(std::string path) : path_(std::move(path)) {}

  // Appends one mail, stamping `sent_at`; false when the file cannot be written. Without a path
  // mail is dropped (and counts as written).
  bool append(nlohmann::json mail);

  // Appends every mail of a JSON array text as the database hands it over; false when the text is
  // no array of objects or a write failed.
  bool appendAll(const std::string& jsonArray);

 private:
  std::string path_;
  std::mutex mutex_;
};

}  // namespace rivo::backend
