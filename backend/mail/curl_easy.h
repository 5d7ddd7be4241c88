#pragma once
// One libcurl easy handle with the settings every mail connection shares: certificate checks,
// only the mail protocols, a connect timeout, no signals, and the local-address check on every
// socket it opens. Transfers on one handle reuse its connection.
#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <string>

#include "mail_types.h"
#include "net_policy.h"

namespace rivo::mail {

struct Timeouts {
  long connectSeconds = 20;
  long stallSeconds = 60;  // a transfer that moves nothing for this long is given up
};

class CurlEasy {
 public:
  CurlEasy(const NetPolicy& policy, const char* protocols, Timeouts timeouts = {});
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;
  ~CurlEasy();

  CURL* get() const { return curl_; }
  // Runs the transfer set up on the handle; the body goes to `sink` (at most `limit` bytes).
  Outcome<Done> perform(std::string* sink = nullptr, std::size_t limit = 0);
  void setCredentials(const std::string& user, const std::string& password);
  long responseCode() const;

 private:
  static std::size_t write(char* data, std::size_t size, std::size_t n, void* self);
  static curl_socket_t openSocket(void* self, curlsocktype purpose, curl_sockaddr* address);

  CURL* curl_;
  NetPolicy policy_;
  std::string* sink_ = nullptr;
  std::size_t limit_ = 0;
  bool tooLarge_ = false;
  bool refusedAddress_ = false;
  char errorText_[CURL_ERROR_SIZE] = {};
};

// The stable code for a libcurl result: auth_failed, tls_failed, host_not_found, connect_failed,
// timeout, host_not_allowed, message_too_large or protocol_error.
std::string failureCode(CURLcode code);

void initCurl();

}  // namespace rivo::mail
