// Serving the embedded page: `get` of every entry against a plain one-call Brotli decode of the
// same stored bytes into a buffer of the known size, both in this one run; and the cost of a miss.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "rivo/config/embedded_asset_table.h"

namespace {

using rivo::config::EmbeddedAsset;
using rivo::config::EmbeddedAssetTable;

const EmbeddedAssetTable& table() {
  static const EmbeddedAssetTable t = rivo::config::generatedAssetTable();
  return t;
}

void getEntry(benchmark::State& state, const EmbeddedAsset* entry) {
  for (auto _ : state) {
    auto bytes = table().get(entry->key);
    benchmark::DoNotOptimize(bytes);
  }
}

void plainDecode(benchmark::State& state, const EmbeddedAsset* entry, std::size_t size) {
  for (auto _ : state) {
    std::vector<std::uint8_t> out(size);
    std::size_t outSize = out.size();
    const BrotliDecoderResult r = BrotliDecoderDecompress(entry->data.size(), entry->data.data(),
                                                          &outSize, out.data());
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(out);
  }
}

void miss(benchmark::State& state) {
  const std::string key = "/no/such/asset-0123456789abcdef.js";
  for (auto _ : state) {
    auto slot = table().slotOf(key);
    benchmark::DoNotOptimize(slot);
  }
}

// Keeps the console output and collects the mean time per iteration of every benchmark.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();  // in the run's unit
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> getNames;
  std::vector<std::string> plainNames;
  for (const EmbeddedAsset& entry : table().iterate()) {
    const std::size_t size = table().get(entry.key)->size();
    getNames.push_back("get" + std::string(entry.key));
    plainNames.push_back("plain" + std::string(entry.key));
    benchmark::RegisterBenchmark(getNames.back().c_str(), getEntry, &entry)
        ->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark(plainNames.back().c_str(), plainDecode, &entry, size)
        ->Unit(benchmark::kNanosecond);
  }
  benchmark::RegisterBenchmark("miss", miss)->Unit(benchmark::kNanosecond);

  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  double getTotal = 0;
  double plainTotal = 0;
  for (std::size_t i = 0; i < getNames.size(); ++i) {
    getTotal += reporter.nanoseconds[getNames[i]];
    plainTotal += reporter.nanoseconds[plainNames[i]];
  }
  if (plainTotal > 0) {
    std::printf("asset serving: get of all %zu entries %.0f ns, plain decode %.0f ns, ratio %.3fx "
                "(goal <= 1.1x)\n",
                getNames.size(), getTotal, plainTotal, getTotal / plainTotal);
  }
  std::printf("asset serving: miss (one hash, one compare) %.1f ns\n", reporter.nanoseconds["miss"]);
  return 0;
}
