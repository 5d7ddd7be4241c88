/*
 * Sets up one libcurl handle and runs mail transfers on it, turning each result into `Done` or a
 * `MailFailure` with a stable code. The constructor registers static callbacks with `this` as
 * their data, so libcurl reaches the object again while `perform` runs. Those callbacks note a
 * refusal in two flags, which `perform` clears before the transfer and reads after it.
 */
#include "curl_easy.h"

#include <sys/socket.h>

#include <mutex>

namespace rivo::mail {

void initCurl() {
  static std::once_flag once;
  // Constructors may run on several threads: one does the global setup and the others wait until
  // it is done.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy::CurlEasy(const NetPolicy& policy, const char* protocols, Timeouts timeouts)
    : curl_(nullptr), policy_(policy) {
  initCurl();
  curl_ = curl_easy_init();
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  if (!policy_.caFile.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, policy_.caFile.c_str());
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, timeouts.connectSeconds);
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, timeouts.stallSeconds);
  // The handle keeps raw pointers to `errorText_` and to this object, so the object must not be
  // copied or moved while the handle lives.
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorText_);
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CurlEasy::write);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl_, CURLOPT_OPENSOCKETFUNCTION, &CurlEasy::openSocket);
  curl_easy_setopt(curl_, CURLOPT_OPENSOCKETDATA, this);
}

CurlEasy::~CurlEasy() {
  if (curl_ != nullptr) curl_easy_cleanup(curl_);
}

void CurlEasy::setCredentials(const std::string& user, const std::string& password) {
  curl_easy_setopt(curl_, CURLOPT_USERNAME, user.c_str());
  curl_easy_setopt(curl_, CURLOPT_PASSWORD, password.c_str());
}

long CurlEasy::responseCode() const {
  long code = 0;
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

std::size_t CurlEasy::write(char* data, std::size_t size, std::size_t n, void* self) {
  auto* me = static_cast<CurlEasy*>(self);
  const std::size_t bytes = size * n;
  if (me->sink_ == nullptr) return bytes;
  // What the sink already holds counts too: with a limit of 100 and 90 bytes stored, a chunk of 20
  // is refused whole and the sink keeps its 90. A limit of 0 means no cap.
  if (me->limit_ != 0 && me->sink_->size() + bytes > me->limit_) {
    me->tooLarge_ = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  me->sink_->append(data, bytes);
  return bytes;
}

curl_socket_t CurlEasy::openSocket(void* self, curlsocktype /*purpose*/, curl_sockaddr* address) {
  auto* me = static_cast<CurlEasy*>(self);
  // The name is already resolved here, so the check sees the numeric address about to be used, not
  // the host name.
  if (!mayConnect(addressScope(&address->addr), me->policy_)) {
    me->refusedAddress_ = true;
    return CURL_SOCKET_BAD;
  }
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

Outcome<Done> CurlEasy::perform(std::string* sink, std::size_t limit) {
  sink_ = sink;
  limit_ = limit;
  tooLarge_ = false;
  refusedAddress_ = false;
  errorText_[0] = '\0';
  const CURLcode rc = curl_easy_perform(curl_);
  sink_ = nullptr;
  if (rc == CURLE_OK) return Done{};
  std::string code = failureCode(rc);
  // By itself a refused chunk would map to protocol_error and a refused socket to connect_failed;
  // the flags replace those codes.
  if (tooLarge_) code = "message_too_large";
  if (refusedAddress_) code = "host_not_allowed";
  return MailFailure{code, std::string(curl_easy_strerror(rc)) +
                               (errorText_[0] != '\0' ? std::string(": ") + errorText_ : "")};
}

std::string failureCode(CURLcode code) {
  switch (code) {
    case CURLE_LOGIN_DENIED:
      return "auth_failed";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CERTPROBLEM:
      return "tls_failed";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "host_not_found";
    case CURLE_COULDNT_CONNECT:
      return "connect_failed";
    case CURLE_OPERATION_TIMEDOUT:
      return "timeout";
    default:
      return "protocol_error";
  }
}

}  // namespace rivo::mail
