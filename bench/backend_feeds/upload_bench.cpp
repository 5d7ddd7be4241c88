// A 10 MiB upload through "storage/v1" against writing the same bytes to a file on the same disk
// with fsync; both are timed end to end (the upload until its answer), interleaved, and run by run
// compared ("values upload/disk_write_speed: ...").
//   rivo_feeds_upload_bench <host> <port> <apikey> <email> <password> <workspace-id> <user-id>
//                           <scratch-dir> [runs=7] [bytes=10485760]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "../lib/bench_values.h"
#include "bench_http.h"

namespace {

using namespace feeds_bench;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Bytes that no layer can shrink.
std::string randomBytes(std::size_t n) {
  std::mt19937_64 gen(20261216);
  std::string out(n, '\0');
  for (std::size_t i = 0; i < n; i += 8) {
    const auto word = gen();
    for (std::size_t j = 0; j < 8 && i + j < n; ++j)
      out[i + j] = static_cast<char>((word >> (8 * j)) & 0xffu);
  }
  return out;
}

double writeWithFsync(const std::string& path, const std::string& bytes) {
  const auto start = Clock::now();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      throw std::runtime_error("cannot write " + path);
    }
    done += static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  const double ms = msSince(start);
  ::unlink(path.c_str());
  if (!synced) throw std::runtime_error("cannot flush " + path);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 9) {
    std::cerr << "usage: " << argv[0]
              << " <host> <port> <apikey> <email> <password> <workspace-id> <user-id> <scratch-dir>"
                 " [runs] [bytes]\n";
    return 2;
  }
  const Target target{argv[1], argv[2], argv[3]};
  const std::string folder = std::string(argv[6]) + "/" + argv[7];
  const std::string scratch = argv[8];
  const int runs = std::max(5, argc > 9 ? std::stoi(argv[9]) : 7);
  const std::size_t size = argc > 10 ? std::stoul(argv[10]) : 10u * 1024 * 1024;
  try {
    const std::string token = signIn(target, argv[4], argv[5]);
    const std::string bytes = randomBytes(size);
    std::vector<double> uploads;
    std::vector<double> refused;
    std::vector<double> disk;
    const auto upload = [&](const std::string& name) {
      std::string payload = bytes;  // the request takes its body; copied before the clock runs
      const auto start = Clock::now();
      auto [status, body] = request(
          target, http::verb::post, "/storage/v1/object/capture-uploads/" + folder + "/" + name,
          token, "application/octet-stream", std::move(payload), {{"x-upsert", "false"}});
      return std::make_tuple(msSince(start), status, body);
    };
    // One round of each first, not counted: caches, connections and the first file of a folder.
    for (int run = -1; run < runs; ++run) {
      const std::string name =
          "feeds-bench-" + std::to_string(::getpid()) + "-" + std::to_string(run + 1) + ".bin";
      const auto [uploadMs, status, body] = upload(name);
      if (status != 200)
        throw std::runtime_error("upload answered " + std::to_string(status) + ": " + body);
      // The same name again: the body travels and is checked, nothing is written.
      const auto [refusedMs, again, ignored] = upload(name);
      if (again != 409)
        throw std::runtime_error("a repeated upload answered " + std::to_string(again));
      const double diskMs = writeWithFsync(scratch + "/" + name, bytes);
      if (run < 0) continue;
      uploads.push_back(uploadMs);
      refused.push_back(refusedMs);
      disk.push_back(diskMs);
    }
    const double up = median(uploads);
    const double direct = median(disk);
    const auto mbps = [size](double ms) { return static_cast<double>(size) / ms / 1000.0; };
    std::printf("%zu bytes, medians of %d runs\n", size, runs);
    std::printf("upload through storage/v1:       %8.2f ms   (%7.1f MB/s)\n", up, mbps(up));
    std::printf("  of it, transfer and checks:    %8.2f ms   (same upload refused as existing)\n",
                median(refused));
    std::printf("write + fsync to disk:           %8.2f ms   (%7.1f MB/s)\n", direct, mbps(direct));
    std::printf("upload speed / disk write speed, of the medians: %.3f\n", direct / up);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < uploads.size(); ++i) ratios.push_back(disk[i] / uploads[i]);
    rivo::bench::printValues("upload/disk_write_speed", ratios);
  } catch (const std::exception& e) {
    std::cerr << "upload bench: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
