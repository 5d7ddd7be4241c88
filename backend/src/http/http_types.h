#pragma once
// Requests and responses as the handlers see them, independent of the HTTP library.
#include <any>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace rivo::backend {

struct HttpRequest {
  std::string method;
  std::string path;                            // without query
  std::string query;                           // raw, without "?"
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string peer;   // the client's address
  std::any admitted;  // what the handler's admission decided from the head, for its handling

  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // Texts that are not valid UTF-8 (a name from the request, say) are written with U+FFFD.
  static HttpResponse json(int status, const nlohmann::json& body) {
    return HttpResponse{status,
                        {{"Content-Type", "application/json; charset=utf-8"}},
                        body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
  }
  static HttpResponse rawJson(int status, std::string body) {
    return HttpResponse{
        status, {{"Content-Type", "application/json; charset=utf-8"}}, std::move(body)};
  }
};

}  // namespace rivo::backend
