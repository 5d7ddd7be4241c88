#include "fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace rivo {

void fatalStartupError(std::string_view message) {
  std::string line(message);
  // Exactly one line, whatever the error text carries.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  line.push_back('\n');
  std::fputs(line.c_str(), stderr);
  std::fflush(nullptr);
  std::_Exit(kFatalStartupExitCode);
}

}  // namespace rivo
