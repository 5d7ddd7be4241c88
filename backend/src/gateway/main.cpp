// rivo-gateway: the local stand-in for the hosted backend's HTTP interface.
//   rivo-gateway serve <config.json>
//   rivo-gateway hash-password        (reads one password line from stdin, prints its Argon2id
//   hash)
#include <iostream>
#include <string>

#include "crypto.h"
#include "gateway.h"
#include "gateway_config.h"
#include "http_server.h"

int main(int argc, char** argv) {
  using namespace rivo::backend;
  if (auto s = initCrypto(); !s) {
    std::cerr << s.error() << "\n";
    return 1;
  }
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "hash-password") {
    std::string password;
    std::getline(std::cin, password);
    auto hash = hashPassword(password);
    if (!hash) {
      std::cerr << hash.error() << "\n";
      return 1;
    }
    std::cout << hash.value() << "\n";
    return 0;
  }
  if (command == "serve" && argc == 3) {
    auto config = loadGatewayConfig(argv[2]);
    if (!config) {
      std::cerr << config.error() << "\n";
      return 2;
    }
    Gateway gateway(std::move(config.value()));
    HttpServer server(gateway.serverOptions(), gateway);
    if (auto s = server.listen(); !s) {
      std::cerr << s.error() << "\n";
      return 1;
    }
    gateway.start();
    std::cerr << "gateway: listening on " << gateway.config().listenHost << ":" << server.port()
              << std::endl;
    server.run();  // until SIGTERM or SIGINT; requests in progress are answered first
    gateway.stop();
    std::cerr << "gateway: stopped" << std::endl;
    return 0;
  }
  std::cerr << "usage: rivo-gateway serve <config.json> | rivo-gateway hash-password\n";
  return 2;
}
