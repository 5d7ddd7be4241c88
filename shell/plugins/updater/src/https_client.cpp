/*
 * Performs one blocking GET per call and turns its outcome into a body or an error text. During
 * curl_easy_perform libcurl calls onData for the received pieces; a Transfer on the stack of
 * httpsGet carries the request, the collected body and the cause of an abort between the two.
 * Bytes reach a sink before the HTTP status is checked, so a caller can rely on them only once
 * httpsGet has returned success.
 */
#include "https_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace rivo::plugins::updater {
namespace {

struct Transfer {
  const HttpsRequest* request = nullptr;
  CURL* curl = nullptr;
  std::string body{};
  std::size_t received = 0;
  bool started = false;
  bool tooLarge = false;
  std::optional<std::string> sinkError{};
};

std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  // Checked before the chunk is passed on, so neither sink nor body ever exceeds the limit. With
  // maxBytes 100 and 90 received, a chunk of 10 is accepted and one of 20 aborts.
  if (transfer->received + length > transfer->request->maxBytes) {
    transfer->tooLarge = true;
    return 0;  // aborts the transfer
  }
  if (!transfer->started) {
    transfer->started = true;
    curl_off_t announced = -1;
    curl_easy_getinfo(transfer->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (transfer->request->onStart) {
      transfer->request->onStart(
          announced >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(announced))
                         : std::nullopt);
    }
  }
  transfer->received += length;
  if (transfer->request->sink) {
    if (Status kept = transfer->request->sink({data, length}); !kept) {
      transfer->sinkError = kept.error();
      return 0;
    }
  } else {
    transfer->body.append(data, length);
  }
  if (transfer->request->onChunk) transfer->request->onChunk(length);
  return length;
}

}  // namespace

Result<std::string> httpsGet(const HttpsRequest& request) {
  static std::once_flag globalInit;
  // libcurl's global setup must happen once before any handle is made; call_once also holds back
  // concurrent first callers until it is done.
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return Error{"the HTTPS client could not start"};
  Transfer transfer{.request = &request, .curl = curl.get()};
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (request.caFile) curl_easy_setopt(c, CURLOPT_CAINFO, request.caFile->c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  // Together with the next option this ends a transfer that stays below 1 byte per second for 60
  // seconds, while a slow download that keeps moving may go on.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  if (request.totalTimeoutSeconds > 0)
    curl_easy_setopt(c, CURLOPT_TIMEOUT, request.totalTimeoutSeconds);
  // Keeps libcurl from using signals for its timeouts, which would be unsuitable in a process with
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "rivo-updater/1");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

  const CURLcode rc = curl_easy_perform(c);
  // An abort by onData also makes rc a write error, so the recorded causes come first; otherwise
  // the caller would see only libcurl's general message.
  if (transfer.sinkError) return Error{*transfer.sinkError};
  if (transfer.tooLarge) {
    return Error{"the answer is larger than " + std::to_string(request.maxBytes) + " bytes"};
  }
  if (rc != CURLE_OK) {
    return Error{errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(rc)};
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) return Error{"the server answered with HTTP status " + std::to_string(status)};
  return std::move(transfer.body);
}

}  // namespace rivo::plugins::updater
