#pragma once
// The line a benchmark program prints per figure for its run.sh (bench/lib/figures.sh `values`):
// "values <name>: <one value per round>".
#include <cstdio>
#include <string>
#include <vector>

namespace rivo::bench {

inline void printValues(const std::string& name, const std::vector<double>& values) {
  std::printf("values %s:", name.c_str());
  for (double v : values) std::printf(" %.4f", v);
  std::printf("\n");
}

}  // namespace rivo::bench
