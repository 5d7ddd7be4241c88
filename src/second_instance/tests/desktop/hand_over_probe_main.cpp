// Test-only host: the application exactly as run_application assembles it, plus one plugin that
// injects the script named by $RIVO_PROBE_SCRIPT and prints every page title to stdout
// ("title: …"). The command line is left to the application (the deep-link rule reads it).
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "probe_host.h"
#include "rivo/shell/build_and_run.h"
#include "run_application.h"
#include "shell_application.h"

int main(int argc, char** argv) {
  const char* path = std::getenv("RIVO_PROBE_SCRIPT");
  std::ifstream file(path != nullptr ? path : "");
  std::stringstream text;
  text << file.rdbuf();
  if (text.str().empty()) {
    std::cerr << "set RIVO_PROBE_SCRIPT to the probe script\n";
    return 2;
  }

  rivo::shell::ApplicationBuilder builder = rivo::assembleApplication();
  builder.plugin(std::make_unique<rivo::testing::ScriptPlugin>("hand-over-probe", text.str()));
  return rivo::testing::runProbeHost(std::move(builder), {argv, argv + argc});
}
