#include "object_files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace rivo::backend {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& p) {
  std::ofstream(p) << "x";
}

// A process id that surely belongs to no running process: a child that has ended and been reaped.
pid_t endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(ObjectFiles, LeftoversOfEndedWritersGoUploadsOfRunningOnesStay) {
  const fs::path folder = fs::temp_directory_path() / ("rivo-object-files-" + randomUuid());
  fs::create_directories(folder);
  ObjectFiles files(folder.string());
  const std::string id = randomUuid();
  ASSERT_TRUE(files.store(id, "stored"));
  // Another gateway on the same folder (pid 1 always runs), one that crashed, an old-style name.
  const fs::path running = folder / ".upload-1-abcdefabcdef";
  const fs::path crashed = folder / (".upload-" + std::to_string(endedProcess()) + "-abcdefabcdef");
  const fs::path unnamed = folder / ".upload-abcdefabcdef";
  for (const auto& p : {running, crashed, unnamed}) touch(p);

  ASSERT_TRUE(files.removeLeftovers());
  EXPECT_TRUE(fs::exists(running));
  EXPECT_FALSE(fs::exists(crashed));
  EXPECT_FALSE(fs::exists(unnamed));
  EXPECT_EQ(files.read(id).value(), "stored");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace rivo::backend
