// sortdemo: draws ten numbers from 1 to 100, lists them, bubble-sorts them and lists them again.
#include <array>
#include <cstdio>
#include <cstdlib>

#include "draw.hpp"
#include "listing.hpp"
#include "sort_ascending.hpp"

namespace {

// Traditional Chinese in Big5 (code page 950), written byte for byte as stored and never
// converted: a console on code page 950 shows them as 排序前... and 由小到大排序後...
constexpr char heading_before[] = "\xB1\xC6\xA7\xC7\xAB\x65...";
constexpr char heading_after[] = "\xA5\xD1\xA4\x70\xA8\xEC\xA4\x6A\xB1\xC6\xA7\xC7\xAB\xE1...";

}  // namespace

int main() {
  std::array<int, value_count> values;
  draw_values(values);

  write_listing(stdout, heading_before, values);
  sort_ascending(values);
  write_listing(stdout, heading_after, values);

  // What the interpreter makes of "PAUSE" is the platform's affair, so its result is not looked
  // at; on a system without such a command it simply returns.
  std::system("PAUSE");

  // A run whose listing was lost must not look like success to whoever started it. The line goes
  // out in one write, so that runs sharing one standard error cannot tear each other's lines.
  if (std::ferror(stdout)) {
    std::fputs("sortdemo: write error on standard output\n", stderr);
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
