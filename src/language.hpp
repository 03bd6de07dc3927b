// How sortdemo-passes picks the words it speaks: the reader's language, in the encoding of the
// reader's terminal, chosen as GNU programs choose theirs.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "text.hpp"
#include "words.hpp"

#ifndef _WIN32
#include <langinfo.h>

#include <clocale>
#endif

namespace choosing {

// Whether `name`, a locale's name or an entry of LANGUAGE (zh_TW, zh_TW.UTF-8, zh_TW.big5@mod),
// is of `language` (zh_TW, or zh for any zh_*), as gettext matches a catalog's name.
inline bool names_language(const char* name, std::size_t size, const char* language) {
  std::size_t end = 0;
  while (end < size && name[end] != '.' && name[end] != '@') ++end;
  const std::size_t length = std::strlen(language);
  if (end == length && std::strncmp(name, language, length) == 0) return true;
  const char* territory = static_cast<const char*>(std::memchr(name, '_', end));
  const auto bare = static_cast<std::size_t>((territory ? territory : name + end) - name);
  return bare == length && std::strncmp(name, language, length) == 0;
}

inline const Words& english_in(Encoding encoding) {
  return encoding == Encoding::big5 ? english_big5_words : english_words;
}

// The words of `name`'s language in `encoding`, or nullptr where the catalog holds none: English
// for the source's own language, which has no catalog.
inline const Words* words_named(const char* name, std::size_t size, Encoding encoding) {
  if (names_language(name, size, "en")) return &english_in(encoding);
  for (const Catalog& catalog : catalogs) {
    if (names_language(name, size, catalog.language)) {
      return encoding == Encoding::big5 ? catalog.big5 : catalog.utf8;
    }
  }
  return nullptr;
}

inline bool is_letter_or_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether `codeset` is `wanted`, as nl_langinfo or a locale's name spells it (UTF-8, utf8, BIG5,
// big5): its letters and digits, in either case, the rest skipped.
inline bool is_codeset(const char* codeset, const char* wanted) {
  for (;; ++codeset, ++wanted) {
    while (*codeset != '\0' && !is_letter_or_digit(*codeset)) ++codeset;
    const char left =
        *codeset >= 'A' && *codeset <= 'Z' ? static_cast<char>(*codeset | 0x20) : *codeset;
    if (left != *wanted) return false;
    if (left == '\0') return true;
  }
}

}  // namespace choosing

// The words for a reader whose LANGUAGE is `language_list` (or nullptr), whose messages' locale
// is `messages_locale` (what setlocale made of LC_ALL, LC_MESSAGES and LANG; nullptr where that
// locale is not installed) and whose terminal's codeset is `codeset`. As gettext does, the
// colon-separated LANGUAGE, where it is set, names the languages in order of preference, and the
// locale's own language where it is not; in the C locale, English, and LANGUAGE is ignored. A
// language is spoken only in a codeset its words have, UTF-8 or Big5; otherwise English, which
// every codeset holds. The launcher, run-sortdemo, chooses so too, in sh; the tests hold both to
// the one table of tests/fixtures/reader-languages.txt.
inline const Words& words_for(const char* language_list, const char* messages_locale,
                              const char* codeset) {
  using namespace choosing;
  if (messages_locale == nullptr || std::strcmp(messages_locale, "C") == 0 ||
      std::strncmp(messages_locale, "C.", 2) == 0 || std::strcmp(messages_locale, "POSIX") == 0) {
    return english_words;
  }
  Encoding encoding = Encoding::utf8;
  if (is_codeset(codeset, "big5")) {
    encoding = Encoding::big5;
  } else if (!is_codeset(codeset, "utf8")) {
    return english_words;
  }
  const char* list =
      language_list != nullptr && *language_list != '\0' ? language_list : messages_locale;
  while (*list != '\0') {
    const char* end = std::strchr(list, ':');
    const auto size = end ? static_cast<std::size_t>(end - list) : std::strlen(list);
    if (const Words* words = words_named(list, size, encoding)) return *words;
    list += end ? size + 1 : size;
  }
  return english_in(encoding);
}

// The words of this run. The Windows program speaks Traditional Chinese in Big5, for a console
// on code page 950, as sortdemo does.
inline const Words& words_of_this_run() {
#ifdef _WIN32
  return zh_TW_big5_words;
#else
  const char* messages_locale = std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  return words_for(std::getenv("LANGUAGE"), messages_locale, nl_langinfo(CODESET));
#endif
}
