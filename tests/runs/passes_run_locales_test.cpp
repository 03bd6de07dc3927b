// End-to-end tests of sortdemo-passes on Linux in the reader's locale: Traditional Chinese under
// zh_TW.UTF-8 and zh_TW.BIG5, word for word and column for column what the Windows program
// writes (the Windows tests' fixtures), and English under C, C.UTF-8 and a locale that is not
// installed. The test makes the zh_TW locales itself, with localedef, in a folder of its own that
// LOCPATH names: nothing is installed, and no system locale is needed.
#include <iconv.h>
#include <stdlib.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "run_harness.hpp"

namespace {

using namespace run_harness;

// The bytes of `text` in `to`, from Big5.
std::string converted(const std::string& text, const char* to) {
  iconv_t conversion = iconv_open(to, "BIG5");
  EXPECT_NE(conversion, reinterpret_cast<iconv_t>(-1)) << "no iconv from Big5 to " << to;
  std::string result(text.size() * 2, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out = result.data();
  std::size_t out_left = result.size();
  EXPECT_NE(iconv(conversion, &in, &in_left, &out, &out_left), static_cast<std::size_t>(-1))
      << "the fixture is not Big5";
  iconv_close(conversion);
  result.resize(result.size() - out_left);
  return result;
}

class PassesInLocales : public PassesRun {
 protected:
  // The locales, made once for the tests of this file, and removed after them.
  static void SetUpTestSuite() {
    locales_ =
        fs::temp_directory_path() / ("sortdemo-locales-" + std::to_string(std::random_device{}()));
    fs::create_directories(locales_);
    // LOCPATH hides the machine's own locales, C.UTF-8 among them.
    for (const char* name : {"zh_TW.UTF-8", "zh_TW.BIG5", "C.UTF-8"}) {
      const std::string source(name, std::strchr(name, '.'));
      const fs::path locale = locales_ / name;
      // localedef says 1 for warnings (Big5's charmap has some), and writes the locale anyway.
      run_command("localedef -i " + source + " -f " + (std::strchr(name, '.') + 1) + " " +
                  quoted(locale) + " >/dev/null 2>&1");
      made_ &= fs::exists(locale / "LC_CTYPE");
    }
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(locales_, ignored);
  }

  void SetUp() override {
    PassesRun::SetUp();
    ASSERT_TRUE(made_) << "localedef could not make zh_TW in " << locales_;
  }

  // Runs the program in the environment `variables` give (LANGUAGE, LC_ALL and the rest unset
  // but for those), with LOCPATH the test's locales.
  Outcome run_in(const std::string& variables, const std::string& arguments) {
    command_prefix_ =
        "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_CTYPE -u LANG LOCPATH=" + quoted(locales_) +
        " " + variables + " ";
    return run_passes(arguments);
  }

  static fs::path locales_;
  static bool made_;
};

fs::path PassesInLocales::locales_;
bool PassesInLocales::made_ = true;

// Each comparison of a list with equal values, as the Windows program writes it in Big5: the same
// bytes under zh_TW.BIG5, and the same characters in UTF-8 under zh_TW.UTF-8, whichever of the
// variables names the locale.
TEST_F(PassesInLocales, ShowsTheStepsInChineseAsTheWindowsProgramDoes) {
  const std::string steps = read_file(fs::path(FIXTURES_DIR) / "passes-steps.big5");
  ASSERT_FALSE(steps.empty());
  const std::string utf8 = converted(steps, "UTF-8");
  struct Case {
    std::string variables;
    const std::string& expected;
  };
  const std::vector<Case> cases = {
      {"LANG=zh_TW.UTF-8", utf8},
      {"LC_ALL=zh_TW.UTF-8", utf8},
      {"LANG=C LC_MESSAGES=zh_TW.UTF-8 LC_CTYPE=zh_TW.UTF-8", utf8},
      {"LANG=zh_TW.UTF-8 LANGUAGE=zh_TW:en", utf8},
      {"LANG=zh_TW.BIG5", steps},
      {"LC_ALL=zh_TW.BIG5", steps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variables);
    const Outcome run = run_in(c.variables, "--steps 3 1 3 2");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
  }
}

// Each refusal, as the Windows program's fixture has it, in Big5 and in UTF-8: but for the
// option it names for the help, which on Linux is --help.
TEST_F(PassesInLocales, RefusesInChineseAsTheWindowsProgramDoes) {
  const std::vector<FixedRefusal> refusals = fixed_refusals();
  EXPECT_FALSE(refusals.empty()) << "no cases in the fixture";
  for (const char* charmap : {"BIG5", "UTF-8"}) {
    for (const FixedRefusal& refusal : refusals) {
      const std::string& command = refusal.command;
      std::string says = refusal.says;
      SCOPED_TRACE(command + " under zh_TW." + charmap);
      const std::size_t help = says.find("sortdemo-passes /?");
      if (help != std::string::npos) says.replace(help + 16, 2, "--help");
      if (std::strcmp(charmap, "UTF-8") == 0) says = converted(says, "UTF-8");
      const std::size_t program = command.find("sortdemo-passes");
      const std::string piped = command.substr(0, program);  // "echo 7| ", or nothing
      input_.clear();
      if (!piped.empty()) {
        input_ = dir_ / "input";
        run_command(piped.substr(0, piped.find('|')) + " >" + quoted(input_));
      }
      const Outcome run = run_in(std::string("LC_ALL=zh_TW.") + charmap,
                                 command.substr(program + std::strlen("sortdemo-passes")));
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, says);
    }
  }
}

// What a terminal in the locale types is read in its encoding: the full-width commas of a Chinese
// input method, in Big5 under zh_TW.BIG5 and in UTF-8 under zh_TW.UTF-8.
TEST_F(PassesInLocales, ReadsNumbersInTheLocalesEncoding) {
  const std::string as_given = "\xAD\xEC\xBC\xC6\xA6\x43   3  1  2\n";  // 原數列, in Big5
  struct Case {
    const char* variables;
    std::string typed;
    std::string first_line;
  };
  const std::vector<Case> cases = {
      {"LC_ALL=zh_TW.BIG5",
       "3\xA1\x41"
       "1\xA1\x41"
       "2",
       as_given},
      {"LC_ALL=zh_TW.UTF-8",
       "3\xEF\xBC\x8C"
       "1\xEF\xBC\x8C"
       "2",
       converted(as_given, "UTF-8")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variables);
    const Outcome run = run_in(c.variables, "'" + c.typed + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.first_line);
  }
}

// The steps of 3 1 3 2 in English: the table the README shows.
const char* const english_steps =
    "as given  3  1  3  2\n"
    "pass 1    1  3  2 |3   3 comparisons, 2 exchanges\n"
    "          1 and 2  3 #1 > 1 #2  exchanged\n"
    "          2 and 3  3 #1 = 3 #3  kept\n"
    "          3 and 4  3 #3 > 2 #4  exchanged\n"
    "pass 2    1  2 |3  3   2 comparisons, 1 exchange\n"
    "          1 and 2  1 #2 < 3 #1  kept\n"
    "          2 and 3  3 #1 > 2 #4  exchanged\n"
    "pass 3    1 |2  3  3   1 comparison, 0 exchanges\n"
    "          1 and 2  1 #2 < 2 #4  kept\n"
    "total                  6 comparisons, 3 exchanges\n"
    "right of |: the settled places; #n: a value's place in the list as given\n"
    "in order after pass 2\n"
    "a sort that stops after a pass without an exchange would end after pass 3,\n"
    "with 6 comparisons\n";

// English wherever the locale is not zh_TW's, or is C, where LANGUAGE is ignored, or is one that
// is not installed, as GNU programs then speak.
TEST_F(PassesInLocales, SpeaksEnglishOtherwise) {
  for (const std::string variables :
       {"", "LC_ALL=C", "LC_ALL=C.UTF-8", "LANG=C.UTF-8 LANGUAGE=zh_TW",
        "LC_ALL=C LANG=zh_TW.UTF-8", "LANG=zh_TW.EUC-TW", "LANG=en_US.UTF-8 LANGUAGE=zh_CN",
        "LANGUAGE=zh_TW"}) {
    SCOPED_TRACE(variables);
    const Outcome run = run_in(variables, "--steps 3 1 3 2");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, english_steps);
  }
}

// The language of each environment of the fixture, which the launcher is held to as well: the
// steps in Chinese, as the Windows program writes them, or in English.
TEST_F(PassesInLocales, ChoosesTheReadersLanguageAsTheLauncherDoes) {
  const std::string chinese =
      converted(read_file(fs::path(FIXTURES_DIR) / "passes-steps.big5"), "UTF-8");
  std::istringstream cases(read_file(fs::path(FIXTURES_DIR) / "reader-languages.txt"));
  int read = 0;
  for (std::string line; std::getline(cases, line);) {
    if (line.empty() || line[0] == '#') continue;
    ++read;
    const std::size_t last_space = line.find_last_of(' ');
    const std::string language = line.substr(last_space + 1);
    const std::string variables = line.substr(0, line.find_last_not_of(' ', last_space) + 1);
    SCOPED_TRACE(variables);
    ASSERT_TRUE(language == "zh_TW" || language == "en") << "the fixture's language " << language;
    const Outcome run = run_in(variables, "--steps 3 1 3 2");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, language == "zh_TW" ? chinese : english_steps);
  }
  EXPECT_GT(read, 0) << "no cases in the fixture";
}

}  // namespace
