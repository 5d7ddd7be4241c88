/*
 * Sends one HTTP request at a time over plain TCP and builds a password sign-in on top of it. Each
 * call resolves, connects, writes, reads and shuts down, so no state outlives it. Network errors
 * arrive as exceptions, while an HTTP error status is returned normally and is the caller's to
 * check, as signIn does.
 */
#pragma once
// Small blocking HTTP helpers shared by the change-feed and upload benchmarks.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

namespace feeds_bench {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

struct Target {
  std::string host;
  std::string port;
  std::string apiKey;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// One request on a fresh connection; returns status and body.
inline std::pair<unsigned, std::string> request(const Target& target, http::verb method,
                                                const std::string& path, const std::string& bearer,
                                                const std::string& contentType, std::string body,
                                                const Headers& extraHeaders = {}) {
  boost::asio::io_context io;
  tcp::resolver resolver(io);
  beast::tcp_stream stream(io);
  stream.connect(resolver.resolve(target.host, target.port));
  http::request<http::string_body> req{method, path, 11};
  req.set(http::field::host, target.host);
  req.set("apikey", target.apiKey);
  req.set(http::field::authorization, "Bearer " + bearer);
  if (!contentType.empty()) req.set(http::field::content_type, contentType);
  // set replaces a field of the same name, so an extra header overrides one set above.
  for (const auto& [name, value] : extraHeaders) req.set(name, value);
  req.body() = std::move(body);
  // Derives Content-Length from the body, so it has to follow the move into req.
  req.prepare_payload();
  http::write(stream, req);
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Raises Beast's default limit for response bodies; an answer above 64 MiB makes the read throw.
  parser.body_limit(64 * 1024 * 1024);
  http::read(stream, buffer, parser);
  beast::error_code ignored;
  stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  return {parser.get().result_int(), parser.get().body()};
}

// A password sign-in; returns the access token.
inline std::string signIn(const Target& target, const std::string& email,
                          const std::string& password) {
  const nlohmann::json body = {{"email", email}, {"password", password}};
  // No user token exists yet, so the API key serves as the bearer too.
  auto [status, text] = request(target, http::verb::post, "/auth/v1/token?grant_type=password",
                                target.apiKey, "application/json", body.dump());
  if (status != 200) throw std::runtime_error("sign-in failed: " + text);
  return nlohmann::json::parse(text).at("access_token").get<std::string>();
}

}  // namespace feeds_bench
