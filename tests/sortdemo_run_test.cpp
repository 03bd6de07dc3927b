// End-to-end tests of sortdemo: runs the built program as a user would, with its output in files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr char line_end[] = "\r\n";  // the runtime writes text mode
constexpr char null_device[] = "NUL";
#else
constexpr char line_end[] = "\n";
constexpr char null_device[] = "/dev/null";
#endif

// The headings, byte for byte as the program must write them (Big5).
const std::string heading_before = "\xB1\xC6\xA7\xC7\xAB\x65...";
const std::string heading_after = "\xA5\xD1\xA4\x70\xA8\xEC\xA4\x6A\xB1\xC6\xA7\xC7\xAB\xE1...";

const std::string write_error_line =
    std::string("sortdemo: write error on standard output") + line_end;

std::string quoted(const fs::path& path) {
#ifdef _WIN32
  return '"' + path.string() + '"';
#else
  std::string result = "'";
  for (char c : path.string()) {
    result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return result + "'";
#endif
}

// Runs a command line through the platform's command interpreter and returns its exit status.
int run_command(const std::string& command) {
#ifdef _WIN32
  // cmd /c drops the first and the last quote of a line that starts with one: wrap it once more.
  return std::system(('"' + command + '"').c_str());
#else
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string listing_line(const std::array<int, 10>& values) {
  std::string line;
  for (int value : values) {
    line += std::to_string(value) + " ";
  }
  return line + line_end;
}

// The four lines a run started in second `second` must write: this runtime's own generator seeded
// the same way, with std::stable_sort standing in for the program's sort.
std::string expected_listing(std::time_t second) {
  std::srand(static_cast<unsigned>(second));
  std::array<int, 10> values{};
  for (int& value : values) {
    value = std::rand() % 100 + 1;
  }
  std::string listing = heading_before + line_end + listing_line(values);
  std::stable_sort(values.begin(), values.end());
  return listing + heading_after + line_end + listing_line(values);
}

// The values of `line` if it is a listing line as the program must write it: ten values from 1
// to 100, each in plain decimal (no sign, no leading zero) and followed by one space.
std::optional<std::array<int, 10>> listing_values(const std::string& line) {
  std::array<int, 10> values{};
  std::size_t at = 0;
  for (int& value : values) {
    const std::size_t space = line.find(' ', at);
    if (space == std::string::npos || space == at || space - at > 3 || line[at] == '0') return {};
    const std::string digits = line.substr(at, space - at);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return {};
    value = std::stoi(digits);
    if (value > 100) return {};
    at = space + 1;
  }
  if (at != line.size()) return {};
  return values;
}

// Checks that `out` opens with the four lines of a run, whatever it drew: the headings, ten
// values written exactly, and the same values sorted. Returns what follows them.
std::string after_the_four_lines(const std::string& out) {
  std::size_t at = 0;
  const auto next_line = [&] {
    const std::size_t end = std::min(out.find(line_end, at), out.size());
    std::string line = out.substr(at, end - at);
    at = std::min(end + std::strlen(line_end), out.size());
    return line;
  };
  const std::string first_heading = next_line();
  const std::optional<std::array<int, 10>> drawn = listing_values(next_line());
  const std::string second_heading = next_line();
  const std::optional<std::array<int, 10>> sorted = listing_values(next_line());
  EXPECT_EQ(first_heading, heading_before) << "in\n" << out;
  EXPECT_EQ(second_heading, heading_after) << "in\n" << out;
  if (!drawn || !sorted) {
    ADD_FAILURE() << "lines 2 and 4 are not ten values from 1 to 100 in\n" << out;
  } else {
    std::array<int, 10> expected = *drawn;
    std::stable_sort(expected.begin(), expected.end());
    EXPECT_EQ(*sorted, expected) << "line 4 is not line 2 sorted in\n" << out;
  }
  return out.substr(at);
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class SortdemoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sortdemo-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path out_file() const { return dir_ / "out"; }
  fs::path err_file() const { return dir_ / "err"; }
  // Written by the PAUSE stand-in, where a test puts one on PATH.
  fs::path pause_calls_file() const { return dir_ / "pause-calls"; }
  fs::path output_at_pause_file() const { return dir_ / "output-at-pause"; }
  static fs::path sortdemo_path() { return fs::absolute(SORTDEMO_FILE_NAME); }

  // The command line that runs sortdemo with standard input from the null device.
  std::string sortdemo_command(const std::string& arguments_and_redirections) const {
    return path_prefix_ + quoted(sortdemo_path()) + " " + arguments_and_redirections + " <" +
           null_device;
  }

  // Runs sortdemo with standard error to a file and standard output as `stdout_redirection` says
  // (by default to out_file()).
  Outcome run_sortdemo(const std::string& arguments = "", std::string stdout_redirection = "") {
    if (stdout_redirection.empty()) stdout_redirection = ">" + quoted(out_file());
    // A retried run must not see what an earlier attempt left.
    for (const fs::path& record : {out_file(), pause_calls_file(), output_at_pause_file()}) {
      fs::remove(record);
    }
    Outcome run{run_command(sortdemo_command(arguments + " " + stdout_redirection + " 2>" +
                                             quoted(err_file()))),
                "", ""};
    run.out = read_file(out_file());
    run.err = read_file(err_file());
    return run;
  }

  // What the command interpreter itself writes on standard output for "PAUSE" with nothing to
  // read: it follows the program's four lines in the same output.
  std::string pause_output() {
    const fs::path file = dir_ / "pause-output";
    run_command(std::string("PAUSE >") + quoted(file) + " 2>" + null_device + " <" + null_device);
    return read_file(file);
  }

#ifndef _WIN32
  static void write_file(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

  // Puts an executable named PAUSE first on sortdemo's PATH. It records each call, copies what
  // the output file held at that moment (only a regular file: /dev/full reads as endless zeros),
  // and exits with `status`.
  void install_pause_stand_in(int status = 0) {
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    const std::string out = quoted(out_file());
    std::string script = "#!/bin/sh\n";
    script += "echo called >>" + quoted(pause_calls_file()) + "\n";
    script +=
        "if [ -f " + out + " ]; then cp " + out + " " + quoted(output_at_pause_file()) + "; fi\n";
    script += "exit " + std::to_string(status) + "\n";
    write_file(bin / "PAUSE", script);
    fs::permissions(bin / "PAUSE", fs::perms::owner_all);
    path_prefix_ = "PATH=" + quoted(bin) + ":\"$PATH\" ";
  }

  int pause_calls() const {
    const std::string calls = read_file(pause_calls_file());
    return static_cast<int>(std::count(calls.begin(), calls.end(), '\n'));
  }
#endif

  fs::path dir_;
  std::string path_prefix_;
};

// A run seeds from std::time, so it draws in one of the seconds from the one it was started in
// to the one it had ended by; however slow the run (Wine on a busy machine takes seconds), its
// output must be what one of them gives, and nothing else.
TEST_F(SortdemoRun, ListsTheDrawnValuesThenTheSortedValues) {
  const std::time_t started = std::time(nullptr);
  const Outcome run = run_sortdemo();
  const std::time_t ended = std::time(nullptr);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string prompt = pause_output();
  std::time_t second = started;
  while (second < ended && run.out != expected_listing(second) + prompt) ++second;
  EXPECT_EQ(run.out, expected_listing(second) + prompt)
      << "as seeded with none of the seconds " << started << " to " << ended;
}

TEST_F(SortdemoRun, IgnoresItsArguments) {
  const Outcome run = run_sortdemo("a \"b c\" --help -1 -");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(after_the_four_lines(run.out), pause_output());
}

#ifdef _WIN32

TEST_F(SortdemoRun, ExitsZeroAfterTheInterpretersPause) {
  // cmd.exe's own PAUSE: with nothing to read it returns at once, and its prompt follows line 4.
  const Outcome run = run_sortdemo();
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string prompt = pause_output();
  EXPECT_FALSE(prompt.empty()) << "cmd.exe wrote no PAUSE prompt";
  EXPECT_EQ(after_the_four_lines(run.out), prompt);
}

// The launcher a user double-clicks: it switches the console to code page 950, which Wine cannot
// show here, runs the program beside it, wherever it is started from, and ends with its status.
TEST_F(SortdemoRun, LauncherRunsTheProgramBesideIt) {
  const fs::path launcher = sortdemo_path().parent_path() / "run-sortdemo.cmd";
  ASSERT_TRUE(fs::exists(launcher)) << launcher;
  const int status =
      run_command("cd /d " + quoted(dir_) + " && " + quoted(launcher) + " >" + quoted(out_file()) +
                  " 2>" + quoted(err_file()) + " <" + null_device);
  EXPECT_EQ(status, 0) << read_file(err_file());
  EXPECT_EQ(after_the_four_lines(read_file(out_file())), pause_output());
}

// Runs `command_line` with standard output on a file opened for reading only, so that every write
// to it fails, and standard error in `err`. Its standard input is a pipe that the test holds open,
// so cmd's PAUSE waits on it: the run is looked at while it waits, then the pipe is closed.
struct PausedRun {
  bool waited_in_pause;  // still running, with nothing on standard error, after three seconds
  DWORD status;
};

PausedRun run_with_unwritable_output(std::string command_line, const fs::path& read_only,
                                     const fs::path& err) {
  std::ofstream(read_only).put('x');
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE out = CreateFileW(read_only.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE error = CreateFileW(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE input = nullptr;
  HANDLE keys = nullptr;  // the test's end of the pipe, not inherited
  if (out == INVALID_HANDLE_VALUE || error == INVALID_HANDLE_VALUE ||
      !CreatePipe(&input, &keys, &inherited, 0) ||
      !SetHandleInformation(keys, HANDLE_FLAG_INHERIT, 0)) {
    ADD_FAILURE() << "could not make the standard handles";
    return {false, 0};
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = out;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  CloseHandle(input);
  CloseHandle(out);
  CloseHandle(error);
  if (!started) {
    CloseHandle(keys);
    ADD_FAILURE() << "could not run " << command_line;
    return {false, 0};
  }
  PausedRun run{WaitForSingleObject(process.hProcess, 3000) == WAIT_TIMEOUT, 0};
  run.waited_in_pause = run.waited_in_pause && read_file(err).empty();
  CloseHandle(keys);  // the end of PAUSE's input: it returns
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 255);
    ADD_FAILURE() << command_line << " did not end once its input was closed";
  }
  GetExitCodeProcess(process.hProcess, &run.status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

TEST_F(SortdemoRun, ReportsAFailedWriteAfterThePauseAndExitsOne) {
  const fs::path launcher = sortdemo_path().parent_path() / "run-sortdemo.cmd";
  struct Case {
    std::string name;
    std::string command_line;
  };
  for (const Case& c : std::vector<Case>{
           {"sortdemo.exe", quoted(sortdemo_path())},
           {"the launcher, which passes the status on", "cmd /c \"" + quoted(launcher) + "\""}}) {
    SCOPED_TRACE(c.name);
    const PausedRun run =
        run_with_unwritable_output(c.command_line, dir_ / "read-only", err_file());
    EXPECT_TRUE(run.waited_in_pause) << "ended, or reported the error, before PAUSE had returned";
    EXPECT_EQ(run.status, 1u);
    EXPECT_EQ(read_file(err_file()), write_error_line);
  }
}

#else

TEST_F(SortdemoRun, HandsPauseToTheInterpreterOnceAfterAllFourLines) {
  install_pause_stand_in();
  const Outcome run = run_sortdemo();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(pause_calls(), 1);
  EXPECT_EQ(after_the_four_lines(run.out), "");
  EXPECT_EQ(read_file(output_at_pause_file()), run.out);
  EXPECT_EQ(run.err, "");
}

TEST_F(SortdemoRun, ExitsZeroWhateverTheInterpreterMakesOfPause) {
  struct Case {
    std::string name;
    std::optional<int> stand_in_status;  // none: sh itself, which knows no PAUSE
  };
  for (const Case& c : std::vector<Case>{
           {"sh knows no PAUSE", std::nullopt}, {"PAUSE succeeds", 0}, {"PAUSE fails", 3}}) {
    SCOPED_TRACE(c.name);
    path_prefix_.clear();
    if (c.stand_in_status) install_pause_stand_in(*c.stand_in_status);
    const Outcome run = run_sortdemo();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(after_the_four_lines(run.out), "");
  }
}

TEST_F(SortdemoRun, ReportsAFailedWriteButStillPausesAndExitsOne) {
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

  const std::string path = program.string();
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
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

#endif

}  // namespace
