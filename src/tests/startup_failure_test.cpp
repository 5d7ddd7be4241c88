/*
 * Each case starts the probe program with a mode, collects its output through two pipes and
 * compares exit code, stderr and stdout exactly. The order in runProbe matters: spawn, close the
 * parent's write ends, read to the end, then wait.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProbeRun {
  int exitCode = -1;
  std::string stderrText;
  std::string stdoutText;
};

// Reads until the pipe reports its end, then closes the descriptor, which the caller must not use
// again.
std::string drain(int fd) {
  std::string text;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

ProbeRun runProbe(const std::string& mode) {
  int err[2];
  int out[2];
  EXPECT_EQ(pipe(err), 0);
  EXPECT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The child only writes, so it drops the read ends it inherits.
  posix_spawn_file_actions_addclose(&actions, err[0]);
  posix_spawn_file_actions_addclose(&actions, out[0]);

  std::string program = RIVO_STARTUP_FAILURE_PROBE;
  std::vector<char*> argv = {program.data(), const_cast<char*>(mode.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end, the pipe never reports its end and drain would not return.
  close(err[1]);
  close(out[1]);
  ProbeRun run;
  // posix_spawn returns its error number directly. The run then keeps exit code -1.
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return run;
  }
  run.stdoutText = drain(out[0]);
  run.stderrText = drain(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal becomes a negative number, for example -6 for SIGABRT, so it cannot be
  // mistaken for an exit code.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return run;
}

struct FailureCase {
  const char* mode;
  const char* expectedLine;
};

TEST(StartupFailure, AFailedConfigurationRecordEndsWith101AndOneLine) {
  const FailureCase cases[] = {
      {"plain", "creating the generated context failed: no record for this test\n"},
      {"two-lines", "creating the generated context failed: first line second line\n"},
      {"throw", "creating the generated context failed: constant did not parse\n"},
  };
  for (const FailureCase& c : cases) {
    const ProbeRun run = runProbe(c.mode);
    EXPECT_EQ(run.exitCode, 101) << c.mode;
    EXPECT_EQ(run.stderrText, c.expectedLine) << c.mode;
    EXPECT_EQ(run.stdoutText, "") << c.mode;
  }
}

}  // namespace
