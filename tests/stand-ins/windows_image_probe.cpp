// A small program that check_windows_image_test.py builds, sound or with a fault planted.
#include <ctime>
#ifdef PROBE_VISTA_IMPORT
#include <windows.h>
#endif

#ifdef PROBE_PADDING
// Read at a place only known at run time, so that the linker keeps all of it.
static volatile const char padding[PROBE_PADDING] = {1};
#endif

int main() {
  // The clock, as the program reads it to seed its draw.
  std::time_t now = std::time(nullptr);
#ifdef PROBE_PADDING
  now += padding[now % PROBE_PADDING];
#endif
#ifdef PROBE_VISTA_IMPORT
  now += static_cast<std::time_t>(GetTickCount64());
#endif
  return static_cast<int>(now & 1);
}
