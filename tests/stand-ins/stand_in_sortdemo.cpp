// Stands in for sortdemo.exe and sortdemo-passes.exe in the launchers' tests: it says which code
// page the console is on while it runs and what arguments it was given, if any, and ends with the
// status that STAND_IN_STATUS asks for (0 by default).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  std::printf("code page %u\n", GetConsoleOutputCP());
  if (argc > 1) {
    std::printf("arguments:");
    for (int i = 1; i < argc; ++i) std::printf(" %s", argv[i]);
    std::printf("\n");
  }
  const char* status = std::getenv("STAND_IN_STATUS");
  return status ? std::atoi(status) : 0;
}
