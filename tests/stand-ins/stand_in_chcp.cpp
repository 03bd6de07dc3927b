// Stands in for chcp.com in the launcher's tests: it answers as a German Windows does, with a
// full stop after the number ("Aktive Codepage: 850."), and switches the console as chcp does,
// refusing, as chcp does, a code page that is not a plain number.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("Aktive Codepage: %u.\n", GetConsoleOutputCP());
    return 0;
  }
  const char* number = argv[1];
  if (*number == '\0' || std::strspn(number, "0123456789") != std::strlen(number)) {
    std::fprintf(stderr, "Parameterformat falsch - %s\n", number);
    return 1;
  }
  const UINT code_page = static_cast<UINT>(std::strtoul(number, nullptr, 10));
  if (!SetConsoleOutputCP(code_page) || !SetConsoleCP(code_page)) return 1;
  std::printf("Aktive Codepage: %u.\n", code_page);
  return 0;
}
