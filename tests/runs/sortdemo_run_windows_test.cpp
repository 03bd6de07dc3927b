// End-to-end tests of sortdemo.exe that only Windows' command interpreter and handles can make.
#include <windows.h>

#include <string>

#include "run_harness.hpp"

namespace {

using namespace run_harness;

TEST_F(SortdemoRun, ExitsZeroAfterTheInterpretersPause) {
  // cmd.exe's own PAUSE: with nothing to read it returns at once, and its prompt follows line 4.
  const Outcome run = run_sortdemo();
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string prompt = pause_output();
  EXPECT_FALSE(prompt.empty()) << "cmd.exe wrote no PAUSE prompt";
  EXPECT_EQ(after_the_four_lines(run.out), prompt);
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
  const PausedRun run =
      run_with_unwritable_output(quoted(sortdemo_path()), dir_ / "read-only", err_file());
  EXPECT_TRUE(run.waited_in_pause) << "ended, or reported the error, before PAUSE had returned";
  EXPECT_EQ(run.status, 1u);
  EXPECT_EQ(read_file(err_file()), write_error_line);
}

}  // namespace
