// Stands in for sortdemo.exe in the launcher's tests: it says which code page the console is on
// while it runs, and ends with the status that STAND_IN_STATUS asks for (0 by default).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main() {
  std::printf("code page %u\n", GetConsoleOutputCP());
  const char* status = std::getenv("STAND_IN_STATUS");
  return status ? std::atoi(status) : 0;
}
