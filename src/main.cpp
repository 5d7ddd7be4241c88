#include "run_application.h"

int main() {
  rivo::run_application();
  return 0;
}
