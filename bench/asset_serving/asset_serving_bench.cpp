// Serving the embedded page: `get` of every entry against a plain one-call Brotli decode of the
// same stored bytes into an uninitialised buffer of the known size, and the cost of a miss. The two
// decodes alternate call by call and each keeps its fastest time within a sweep over all entries,
// so other work on a shared machine disturbs the comparison as little as possible; each sweep is a
// round and gives one ratio of the totals ("values asset_serving_get/plain_decode: ...").
//   rivo_bench_asset_serving [rounds=7]
#include <brotli/decode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../lib/bench_values.h"
#include "rivo/config/embedded_asset_table.h"

namespace {

using rivo::config::EmbeddedAsset;
using rivo::config::EmbeddedAssetTable;
using Clock = std::chrono::steady_clock;

constexpr int kRoundsPerSweep = 100;
constexpr auto kBudgetPerSweep = std::chrono::milliseconds(250);

// Keeps the optimiser from dropping a result.
void keep(const void* p) {
  asm volatile("" : : "g"(p) : "memory");
}

double nanosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

double timeGet(const EmbeddedAssetTable& table, const EmbeddedAsset& entry) {
  const Clock::time_point start = Clock::now();
  const auto bytes = table.get(entry.key);
  keep(bytes->data());
  return nanosecondsSince(start);
}

double timePlainDecode(const EmbeddedAsset& entry, std::size_t size) {
  const Clock::time_point start = Clock::now();
  // Uninitialised: the baseline pays for nothing but the decode's own writes.
  const auto out = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  std::size_t outSize = size;
  BrotliDecoderDecompress(entry.data.size(), entry.data.data(), &outSize, out.get());
  keep(out.get());
  return nanosecondsSince(start);
}

double timeMiss(const EmbeddedAssetTable& table) {
  const std::string key = "/no/such/asset-0123456789abcdef.js";
  constexpr int kCalls = 10000;
  double best = 1e300;
  for (int round = 0; round < 50; ++round) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCalls; ++i) {
      const auto slot = table.slotOf(key);
      keep(&slot);
    }
    best = std::min(best, nanosecondsSince(start) / kCalls);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int sweeps = std::max(5, argc > 1 ? std::atoi(argv[1]) : 7);
  const EmbeddedAssetTable table = rivo::config::generatedAssetTable();
  const auto entries = table.iterate();
  std::vector<std::size_t> sizes;
  for (const EmbeddedAsset& entry : entries) sizes.push_back(table.get(entry.key)->size());
  // Per entry the fastest of all sweeps, for the table; per sweep the ratio of its totals.
  std::vector<double> get(entries.size(), 1e300);
  std::vector<double> plain(entries.size(), 1e300);
  std::vector<double> sweepRatios;
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    double sweepGet = 0;
    double sweepPlain = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      double bestGet = 1e300;
      double bestPlain = 1e300;
      const Clock::time_point start = Clock::now();
      for (int round = 0; round < kRoundsPerSweep && Clock::now() - start < kBudgetPerSweep;
           ++round) {
        bestGet = std::min(bestGet, timeGet(table, entries[i]));
        bestPlain = std::min(bestPlain, timePlainDecode(entries[i], sizes[i]));
      }
      sweepGet += bestGet;
      sweepPlain += bestPlain;
      get[i] = std::min(get[i], bestGet);
      plain[i] = std::min(plain[i], bestPlain);
    }
    sweepRatios.push_back(sweepGet / sweepPlain);
  }

  double getTotal = 0;
  double plainTotal = 0;
  std::printf("%-64s %12s %12s %7s\n", "entry", "get ns", "plain ns", "ratio");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::printf("%-64.*s %12.0f %12.0f %6.3fx\n", static_cast<int>(entries[i].key.size()),
                entries[i].key.data(), get[i], plain[i], get[i] / plain[i]);
    getTotal += get[i];
    plainTotal += plain[i];
  }
  std::printf(
      "asset serving: get of all %zu entries %.0f ns, plain decode %.0f ns (the fastest of all "
      "sweeps), ratio %.3fx\n",
      entries.size(), getTotal, plainTotal, getTotal / plainTotal);
  std::printf("asset serving: miss (one hash, one compare) %.1f ns\n", timeMiss(table));
  rivo::bench::printValues("asset_serving_get/plain_decode", sweepRatios);
  return 0;
}
