// What the end-to-end tests share: running the built program as a user would, with its output in
// files, and reading that output back against the listing's contract in tests/fixtures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace run_harness {

namespace fs = std::filesystem;
using Values = std::array<int, 10>;

#ifdef _WIN32
inline constexpr char line_end[] = "\r\n";  // the runtime writes text mode
inline constexpr char null_device[] = "NUL";
#else
inline constexpr char line_end[] = "\n";
inline constexpr char null_device[] = "/dev/null";
#endif

inline const std::string write_error_line =
    std::string("sortdemo: write error on standard output") + line_end;
inline const std::string passes_write_error_line =
    std::string("sortdemo-passes: write error on standard output") + line_end;

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// sortdemo-passes' refusals as tests/fixtures/passes-refusals.big5 has them: each a line "> " and
// the command, then the lines the program writes on standard error, up to a blank line; each of
// those ends here as this platform's runtime ends its lines.
struct FixedRefusal {
  std::string command;
  std::string says;
};
inline std::vector<FixedRefusal> fixed_refusals() {
  std::istringstream fixture(read_file(fs::path(FIXTURES_DIR) / "passes-refusals.big5"));
  std::vector<FixedRefusal> refusals;
  for (std::string line; std::getline(fixture, line);) {
    if (line.rfind("> ", 0) != 0) continue;
    FixedRefusal refusal{line.substr(2), ""};
    for (std::string next; std::getline(fixture, next) && !next.empty();) {
      refusal.says += next + line_end;
    }
    refusals.push_back(refusal);
  }
  return refusals;
}

// The listing's contract, as the fixtures state it: the two headings' bytes (Big5), and the
// shape of a line of values.
struct Contract {
  std::string heading_before;
  std::string heading_after;
  std::regex values_line;
};

inline const Contract& contract() {
  static const Contract loaded = [] {
    std::istringstream headings(read_file(fs::path(FIXTURES_DIR) / "headings.big5"));
    std::istringstream shape(read_file(fs::path(FIXTURES_DIR) / "listing-line.regex"));
    Contract c;
    std::string pattern;
    std::getline(headings, c.heading_before);
    std::getline(headings, c.heading_after);
    std::getline(shape, pattern);
    if (c.heading_after.empty() || pattern.empty()) ADD_FAILURE() << "no fixtures in " FIXTURES_DIR;
    c.values_line = std::regex(pattern);
    return c;
  }();
  return loaded;
}

// The values of `line` if it has the shape of a line of values.
inline std::optional<Values> listing_values(const std::string& line) {
  if (!std::regex_match(line, contract().values_line)) return {};
  std::istringstream in(line);
  Values values{};
  for (int& value : values) in >> value;
  return values;
}

inline Values stable_sorted(Values values) {
  std::stable_sort(values.begin(), values.end());
  return values;
}

// The values a run started in second `second` draws: this runtime's own generator, seeded the
// same way.
inline Values values_drawn_in(std::time_t second) {
  std::srand(static_cast<unsigned>(second));
  Values values{};
  for (int& value : values) value = std::rand() % 100 + 1;
  return values;
}

// The four lines a run writes, read back from its output, and what follows them.
struct Listing {
  std::string heading_before;
  std::optional<Values> drawn;
  std::string heading_after;
  std::optional<Values> sorted;
  std::string rest;
};

inline Listing read_listing(const std::string& out) {
  std::size_t at = 0;
  const auto next_line = [&] {
    const std::size_t end = std::min(out.find(line_end, at), out.size());
    std::string line = out.substr(at, end - at);
    at = std::min(end + std::char_traits<char>::length(line_end), out.size());
    return line;
  };
  Listing listing;
  listing.heading_before = next_line();
  listing.drawn = listing_values(next_line());
  listing.heading_after = next_line();
  listing.sorted = listing_values(next_line());
  listing.rest = out.substr(at);
  return listing;
}

// Checks that `out` opens with the four lines of a run, whatever it drew: the headings, ten
// values written exactly, and the same values sorted. Returns what follows them.
inline std::string after_the_four_lines(const std::string& out) {
  const Listing listing = read_listing(out);
  EXPECT_EQ(listing.heading_before, contract().heading_before)
      << "line 1 is not the first heading of " FIXTURES_DIR "/headings.big5 in\n"
      << out;
  EXPECT_EQ(listing.heading_after, contract().heading_after)
      << "line 3 is not the second heading of " FIXTURES_DIR "/headings.big5 in\n"
      << out;
  if (!listing.drawn || !listing.sorted) {
    ADD_FAILURE() << "lines 2 and 4 do not have the shape of " FIXTURES_DIR
                     "/listing-line.regex in\n"
                  << out;
  } else {
    EXPECT_EQ(*listing.sorted, stable_sorted(*listing.drawn)) << "line 4 is not line 2 sorted in\n"
                                                              << out;
  }
  return listing.rest;
}

inline std::string quoted(const fs::path& path) {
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

// The words that start a program of this build ahead of its path, from SORTDEMO_RUN_UNDER (set by
// tests/runs/CMakeLists.txt): under qemu-user, which emulates only the process it was given, a
// program these tests start would not run without them. Empty where programs start alone.
inline std::vector<std::string> run_under_words() {
  std::vector<std::string> words;
#ifndef _WIN32
  std::istringstream in(std::getenv("SORTDEMO_RUN_UNDER") ? std::getenv("SORTDEMO_RUN_UNDER") : "");
  for (std::string word; in >> word;) words.push_back(word);
#endif
  return words;
}

// How a command line starts `program`: after the words above, if any.
inline std::string started(const fs::path& program) {
  std::string command;
  for (const std::string& word : run_under_words()) command += quoted(fs::path(word)) + " ";
  return command + quoted(program);
}

// Runs a command line through the platform's command interpreter and returns its exit status.
inline int run_command(const std::string& command) {
#ifdef _WIN32
  // cmd /c drops the first and the last quote of a line that starts with one: wrap it once more.
  return std::system(('"' + command + '"').c_str());
#else
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Each test in a folder of its own, removed afterwards, where the programs' output lands.
class SortdemoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sortdemo-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
#ifndef _WIN32
    // sortdemo-passes speaks the locale's language: these tests read English, whatever locale
    // the one who runs them has, but where a test gives the program a locale of its own.
    setenv("LC_ALL", "C.UTF-8", 1);
#endif
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path out_file() const { return dir_ / "out"; }
  fs::path err_file() const { return dir_ / "err"; }
  static fs::path sortdemo_path() { return fs::absolute(SORTDEMO_FILE_NAME); }
  static fs::path passes_path() { return fs::absolute(PASSES_FILE_NAME); }

  // The command line that runs `program` with standard input from `input_` (by default the null
  // device), after `command_prefix_` (where a test sets PATH, say).
  std::string program_command(const fs::path& program,
                              const std::string& arguments_and_redirections) const {
    return command_prefix_ + started(program) + " " + arguments_and_redirections + " <" +
           (input_.empty() ? std::string(null_device) : quoted(input_));
  }

  // Runs `program` with standard error to a file and standard output as `stdout_redirection`
  // says (by default to out_file()).
  Outcome run_program(const fs::path& program, const std::string& arguments,
                      std::string stdout_redirection) {
    if (stdout_redirection.empty()) stdout_redirection = ">" + quoted(out_file());
    fs::remove(out_file());  // nothing an earlier run of the test left may pass for this one's
    Outcome run{run_command(program_command(
                    program, arguments + " " + stdout_redirection + " 2>" + quoted(err_file()))),
                "", ""};
    run.out = read_file(out_file());
    run.err = read_file(err_file());
    return run;
  }

  Outcome run_sortdemo(const std::string& arguments = "", std::string stdout_redirection = "") {
    return run_program(sortdemo_path(), arguments, std::move(stdout_redirection));
  }

  Outcome run_passes(const std::string& arguments, std::string stdout_redirection = "") {
    return run_program(passes_path(), arguments, std::move(stdout_redirection));
  }

  // What the command interpreter itself writes on standard output for "PAUSE" with nothing to
  // read: it follows the program's four lines in the same output.
  std::string pause_output() {
    const fs::path file = dir_ / "pause-output";
    run_command(std::string("PAUSE >") + quoted(file) + " 2>" + null_device + " <" + null_device);
    return read_file(file);
  }

  fs::path dir_;
  std::string command_prefix_;
  fs::path input_;
};

// The tests of sortdemo-passes, in files of every platform and of one.
class PassesRun : public SortdemoRun {};

}  // namespace run_harness
