// End-to-end tests of sortdemo and sortdemo-passes that need POSIX: a stand-in PAUSE on PATH,
// signals, descriptors.
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run_harness.hpp"

namespace {

using namespace run_harness;

class SortdemoRunWithPause : public SortdemoRun {
 protected:
  fs::path pause_calls_file() const { return dir_ / "pause-calls"; }
  fs::path output_at_pause_file() const { return dir_ / "output-at-pause"; }

  // Puts an executable named PAUSE first on sortdemo's PATH. It records each call, copies what
  // the output file held at that moment (only a regular file: /dev/full reads as endless zeros),
  // and exits with `status`.
  void install_pause_stand_in(int status = 0) {
    fs::remove(pause_calls_file());
    fs::remove(output_at_pause_file());
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    const std::string out = quoted(out_file());
    std::string script = "#!/bin/sh\n";
    script += "echo called >>" + quoted(pause_calls_file()) + "\n";
    script +=
        "if [ -f " + out + " ]; then cp " + out + " " + quoted(output_at_pause_file()) + "; fi\n";
    script += "exit " + std::to_string(status) + "\n";
    std::ofstream(bin / "PAUSE", std::ios::binary) << script;
    fs::permissions(bin / "PAUSE", fs::perms::owner_all);
    command_prefix_ = "PATH=" + quoted(bin) + ":\"$PATH\" ";
  }

  int pause_calls() const {
    const std::string calls = read_file(pause_calls_file());
    return static_cast<int>(std::count(calls.begin(), calls.end(), '\n'));
  }
};

TEST_F(SortdemoRunWithPause, HandsPauseToTheInterpreterOnceAfterAllFourLines) {
  install_pause_stand_in();
  const Outcome run = run_sortdemo();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(pause_calls(), 1);
  EXPECT_EQ(after_the_four_lines(run.out), "");
  EXPECT_EQ(read_file(output_at_pause_file()), run.out);
  EXPECT_EQ(run.err, "");
}

TEST_F(SortdemoRunWithPause, ExitsZeroWhateverTheInterpreterMakesOfPause) {
  struct Case {
    std::string name;
    std::optional<int> stand_in_status;  // none: sh itself, which knows no PAUSE
  };
  for (const Case& c : std::vector<Case>{
           {"sh knows no PAUSE", std::nullopt}, {"PAUSE succeeds", 0}, {"PAUSE fails", 3}}) {
    SCOPED_TRACE(c.name);
    command_prefix_.clear();
    if (c.stand_in_status) install_pause_stand_in(*c.stand_in_status);
    const Outcome run = run_sortdemo();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(after_the_four_lines(run.out), "");
  }
}

TEST_F(SortdemoRunWithPause, ReportsAFailedWriteButStillPausesAndExitsOne) {
  struct Case {
    std::string name;
    std::string stdout_redirection;
  };
  for (const Case& c : std::vector<Case>{{"standard output is /dev/full", ">/dev/full"},
                                         {"standard output is closed", ">&-"}}) {
    SCOPED_TRACE(c.name);
    install_pause_stand_in();
    const Outcome run = run_sortdemo("", c.stdout_redirection);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, write_error_line);
    EXPECT_EQ(pause_calls(), 1);
  }
}

TEST_F(PassesRun, ReportsAFailedWriteAndExitsOne) {
  for (const std::string redirection : {">/dev/full", ">&-"}) {
    SCOPED_TRACE("standard output " + redirection);
    const Outcome run = run_passes("3 1 4 1 5 9 2 6 5 3", redirection);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, passes_write_error_line);
  }
}

// Starts sortdemo with the given descriptors as its standard input (the null device if -1),
// output and error, and returns its process id, or -1. Whatever the test runner does with SIGPIPE,
// the program starts with the default action, as it would from a shell.
pid_t start_sortdemo(const fs::path& program, int stdin_fd, int stdout_fd, int stderr_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdin_fd < 0) {
    posix_spawn_file_actions_addopen(&actions, 0, null_device, O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, stdin_fd, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, stderr_fd, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> words = run_under_words();
  const std::string path = program.string();
  words.push_back(path);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // By PATH: the first word is the emulator's name where there is one.
  const int spawned = posix_spawnp(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    ADD_FAILURE() << "could not run " << path;
    return -1;
  }
  return pid;
}

// Runs sortdemo with standard input from the null device and returns its wait status.
int spawn_sortdemo(const fs::path& program, int stdout_fd, int stderr_fd) {
  const pid_t pid = start_sortdemo(program, -1, stdout_fd, stderr_fd);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return status;
}

// The program reads nothing: a standard input that stays open and never sends a byte (a pipe
// from a program that waits for it) must not keep it from ending.
TEST_F(SortdemoRun, EndsWhileStandardInputStaysOpen) {
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  const int out = open(out_file().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  const pid_t pid = start_sortdemo(sortdemo_path(), input[0], out, out);
  close(out);
  ASSERT_GT(pid, 0);
  // A hang check, not a timing: a run takes milliseconds.
  int status = 0;
  pid_t ended = 0;
  for (int waited = 0; waited < 6000 && ended == 0; ++waited) {
    ended = waitpid(pid, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(input[0]);
  close(input[1]);
  EXPECT_NE(ended, 0) << "still running a minute after it started, with standard input open";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

// Like any filter, the program ends silently by SIGPIPE once its reader has gone.
TEST_F(SortdemoRun, EndsBySigpipeWhenNobodyReads) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  close(pipe_ends[0]);  // nobody will ever read
  const int err = open(err_file().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(err, 0);

  const int status = spawn_sortdemo(sortdemo_path(), pipe_ends[1], err);
  close(pipe_ends[1]);
  close(err);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "wait status " << status;
  EXPECT_EQ(read_file(err_file()), "");
}

// Runs that share one standard error (a log opened for appending, a pipe) must not tear each
// other's lines: the error line has to reach it in a single write. A packet socket as standard
// error keeps each write apart, so a line written in pieces shows as several packets.
TEST_F(SortdemoRun, WritesTheErrorLineInOneWrite) {
  int packets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, packets), 0);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);

  const int status = spawn_sortdemo(sortdemo_path(), full, packets[1]);
  close(full);
  close(packets[1]);
  std::vector<std::string> writes;
  char buffer[4096];
  for (ssize_t size; (size = recv(packets[0], buffer, sizeof buffer, 0)) > 0;) {
    writes.emplace_back(buffer, static_cast<std::size_t>(size));
  }
  close(packets[0]);

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
  // sh's own complaint about PAUSE comes first; the program's line must be one write of its own.
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back(), write_error_line);
}

}  // namespace
