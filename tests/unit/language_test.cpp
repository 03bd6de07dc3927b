// Unit tests of how sortdemo-passes picks its words: the language and encoding each reader's
// environment gets, and catalogs that hold every message.
#include "language.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Looks a catalog up by its exact name, for tests that need one particular language. A name that
// is not there records a failure without ending the test, and the first catalog is returned only
// so that the reference is bound to something; the test has failed by then, whatever its later
// checks say.
const Catalog& catalog_of(const char* language) {
  for (const Catalog& catalog : catalogs) {
    if (std::strcmp(catalog.language, language) == 0) return catalog;
  }
  ADD_FAILURE() << "po/ holds no catalog of " << language;
  return catalogs[0];
}

TEST(Messages, ChoosesTheLanguageAndEncodingAsGnuProgramsDo) {
  const Words& english = english_words;
  const Words& utf8 = *catalog_of("zh_TW").utf8;
  const Words& big5 = *catalog_of("zh_TW").big5;
  struct Case {
    const char* language_list;  // LANGUAGE
    const char* locale;         // what setlocale made of LC_ALL, LC_MESSAGES and LANG
    const char* codeset;        // nl_langinfo(CODESET)
    // A reference, not a copy: the check below compares addresses, and a copied Words would have
    // an address of its own that no result could match.
    const Words& expected;
    const char* why;
  };
  // The rows fix an order of precedence. With "fr:zh_TW" the list is tried from the left: fr has
  // no catalog, so zh_TW is taken. With "de" alone nothing in the list has one, and the result is
  // English even under a zh_TW locale, which is not fallen back on. The codeset then picks the
  // form: "en:zh_TW" gives english under UTF-8 but english_big5_words under BIG5.
  const Case cases[] = {
      {nullptr, "zh_TW.UTF-8", "UTF-8", utf8, "a Taiwanese desktop"},
      {nullptr, "zh_TW.utf8", "UTF-8", utf8, "the name as locale -a spells it"},
      {nullptr, "zh_TW.BIG5", "BIG5", big5, "a Big5 terminal"},
      {nullptr, "zh_TW", "BIG5", big5, "glibc's zh_TW is Big5"},
      {"zh_TW@radical", "en_US.UTF-8", "UTF-8", utf8, "a modifier"},
      {"", "zh_TW.UTF-8", "UTF-8", utf8, "an empty LANGUAGE is none"},
      {nullptr, "C", "ANSI_X3.4-1968", english, "the C locale"},
      {nullptr, "C.UTF-8", "UTF-8", english, "C.UTF-8"},
      {nullptr, "POSIX", "ANSI_X3.4-1968", english, "POSIX"},
      {nullptr, nullptr, "ANSI_X3.4-1968", english, "a locale that is not installed"},
      {"zh_TW", "C.UTF-8", "UTF-8", english, "LANGUAGE is ignored in the C locale"},
      {"zh_TW", nullptr, "ANSI_X3.4-1968", english, "and where the locale is not installed"},
      {"zh_TW:en", "en_US.UTF-8", "UTF-8", utf8, "LANGUAGE before the locale"},
      {"fr:zh_TW", "en_US.UTF-8", "UTF-8", utf8, "a language with no catalog is passed over"},
      {"en:zh_TW", "zh_TW.UTF-8", "UTF-8", english, "English first"},
      {"en_GB:zh_TW", "zh_TW.UTF-8", "UTF-8", english, "English of a territory first"},
      {"en:zh_TW", "zh_TW.BIG5", "BIG5", english_big5_words, "English first, quoting Big5"},
      {"de", "zh_TW.UTF-8", "UTF-8", english, "LANGUAGE alone, where it is set"},
      {"zh_TW.UTF-8", "en_US.UTF-8", "UTF-8", utf8, "a locale's name in LANGUAGE"},
      {"zh_TW", "en_US.UTF-8", "ISO-8859-1", english, "a codeset that has no Chinese"},
      {"de", "zh_TW.BIG5", "BIG5", english_big5_words, "English, quoting Big5 as Big5"},
      {nullptr, "zh_TW.EUC-TW", "EUC-TW", english, "a codeset the words are not written in"},
      {nullptr, "zh_CN.UTF-8", "UTF-8", english, "Simplified Chinese is not zh_TW"},
      {nullptr, "zh_HK.UTF-8", "UTF-8", english, "nor is Hong Kong's"},
      {"zh", "en_US.UTF-8", "UTF-8", english, "zh alone may be either"},
      {nullptr, "en_US.UTF-8", "UTF-8", english, "an English desktop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Identity is compared rather than text, since the two English forms hold the same words and
    // differ in encoding. words_for must therefore return the shared objects themselves.
    EXPECT_EQ(&words_for(c.language_list, c.locale, c.codeset), &c.expected)
        << "LANGUAGE=" << (c.language_list ? c.language_list : "(unset)")
        << " locale=" << (c.locale ? c.locale : "(not installed)") << " codeset=" << c.codeset;
  }
}

// Both directions are needed: a catalog could lack one message and hold a stray one, so that a
// mere count would still agree.
TEST(Messages, EveryCatalogHoldsEveryMessageOfTheTemplateAndNoOther) {
  for (const Catalog& catalog : catalogs) {
    EXPECT_STREQ(catalog.missing, "")
        << "po/" << catalog.language << ".po lacks these, or has them fuzzy or untranslated";
    EXPECT_STREQ(catalog.unknown, "")
        << "po/" << catalog.language << ".po holds these, which po/sortdemo-passes.pot does not";
  }
}

TEST(Messages, EachFormIsWrittenInItsOwnEncoding) {
  EXPECT_EQ(english_words.encoding, Encoding::utf8);
  // English on a Big5 terminal: the same words, but what it quotes is written in Big5.
  EXPECT_EQ(english_big5_words.encoding, Encoding::big5);
  const Catalog& chinese = catalog_of("zh_TW");
  // An ASSERT, because big5 is dereferenced below: a null pointer has to end the test here.
  ASSERT_NE(chinese.big5, nullptr) << "the Windows program speaks Traditional Chinese in Big5";
  EXPECT_EQ(chinese.utf8->encoding, Encoding::utf8);
  EXPECT_EQ(chinese.big5->encoding, Encoding::big5);
  EXPECT_STREQ(chinese.utf8->as_given, "\xE5\x8E\x9F\xE6\x95\xB8\xE5\x88\x97");  // 原數列
  // The same three characters take six bytes here against nine in UTF-8. The last byte, 0x43, is
  // also ASCII's C, so Big5 text cannot be searched byte by byte for ASCII.
  EXPECT_STREQ(chinese.big5->as_given, "\xAD\xEC\xBC\xC6\xA6\x43");
}

}  // namespace
