// What a function writes to a C stream, read back whole, for the unit tests of the writers.
#pragma once

#include <cstdio>
#include <string>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

// The stream is a file of this process's own in the folder the test runs in, never
// std::tmpfile's: under Wine, that names its file from the clock and deletes the file before it
// opens it again, so two test processes started in the same tick may be given one name, and one
// of them no file.
inline int next_output_file() {
  static int files = 0;
  return files++;
}

template <typename Write>
std::string output_of(Write write) {
#ifdef _WIN32
  const int process = _getpid();
#else
  const int process = static_cast<int>(getpid());
#endif
  const std::string name =
      "output-of." + std::to_string(process) + "." + std::to_string(next_output_file()) + ".tmp";
  std::FILE* file = std::fopen(name.c_str(), "w+b");
  if (file == nullptr) {
    ADD_FAILURE() << "could not make " << name;
    return "";
  }
  write(file);
  std::rewind(file);
  std::string content;
  for (int c; (c = std::fgetc(file)) != EOF;) content += static_cast<char>(c);
  std::fclose(file);
  std::remove(name.c_str());
  return content;
}
