// A copy of "the application" for the two-process tests: takes the guard with its own arguments
// working directory and activation token, prints its role, and as the first copy prints every
// hand-over as one JSON line until its stdin closes.
#include <cstdio>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "rivo/plugins/single_instance/instance_guard.h"

using namespace rivo::plugins::single_instance;

int main(int argc, char** argv) {
  GuardOptions options;
  options.identifier = "com.belura.rivo";
  options.ownMessage.args.assign(argv, argv + argc);
  options.ownMessage.cwd = currentWorkingDirectory();
  options.ownMessage.activationToken = startActivationToken();
  options.onHandOver = [](HandOverMessage message) {
    const nlohmann::json line = {
        {"cwd", message.cwd}, {"args", message.args}, {"token", message.activationToken}};
    std::cout << line.dump() << std::endl;
    return true;
  };
  auto guard = InstanceGuard::acquire(std::move(options));
  switch (guard->role()) {
    case GuardRole::HandedOver:
      std::cout << "HANDED_OVER" << std::endl;
      return 0;
    case GuardRole::Independent:
      std::cout << "INDEPENDENT " << guard->reason() << std::endl;
      return 0;
    case GuardRole::Primary:
      std::cout << "PRIMARY" << std::endl;
      break;
  }
  // Run until the test closes our stdin, then end like the application does.
  std::string ignored;
  while (std::getline(std::cin, ignored)) {
  }
  guard->release();
  std::cout << "RELEASED" << std::endl;
  return 0;
}
