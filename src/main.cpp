/*
 * Passes the whole command line, program name included, to run_application.
 */
#include <string>
#include <vector>

#include "rivo/shell/start_trace.h"
#include "run_application.h"

int main(int argc, char** argv) {
  rivo::shell::traceStart("main");
  rivo::run_application(std::vector<std::string>(argv, argv + argc));
  return 0;
}
