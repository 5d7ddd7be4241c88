#include <string>
#include <vector>

#include "run_application.h"

int main(int argc, char** argv) {
  rivo::run_application(std::vector<std::string>(argv, argv + argc));
  return 0;
}
