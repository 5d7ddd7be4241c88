// Test-only executable: the host's start-up with a configuration step that fails.
#include <stdexcept>
#include <string_view>

#include "run_application.h"

namespace {

rivo::Result<rivo::config::GeneratedContext> failPlainly(rivo::config::EmbeddedAssetTable) {
  return rivo::Error{"no record for this test"};
}

// The line break lets the test check that the report still comes out as one line.
rivo::Result<rivo::config::GeneratedContext> failOverTwoLines(rivo::config::EmbeddedAssetTable) {
  return rivo::Error{"first line\nsecond line"};
}

// Fails by exception instead of a returned error, the other way a body can end.
rivo::Result<rivo::config::GeneratedContext> failByThrowing(rivo::config::EmbeddedAssetTable) {
  throw std::runtime_error("constant did not parse");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "plain";
  if (mode == "two-lines") {
    // Only the program name is passed on, so the mode never reaches the application as an
    // argument.
    rivo::run_application_with({argv[0]}, &failOverTwoLines);
  } else if (mode == "throw") {
    rivo::run_application_with({argv[0]}, &failByThrowing);
  } else {
    rivo::run_application_with({argv[0]}, &failPlainly);
  }
  // Reached only if start-up returns; the test expects 101, so this 0 would fail it.
  return 0;
}
