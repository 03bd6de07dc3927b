// A sortdemo that seeds its generator otherwise than with the clock, for the end-to-end seed check
// to refuse: PLANTED_SEED is the seed it uses. Its headings are the fixture's.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "listing.hpp"
#include "sort_ascending.hpp"

int main() {
  std::ifstream fixture(FIXTURES_DIR "/headings.big5", std::ios::binary);
  std::string heading_before;
  std::string heading_after;
  std::getline(fixture, heading_before);
  std::getline(fixture, heading_after);

  std::srand(PLANTED_SEED);
  std::array<int, value_count> values{};
  for (int& value : values) value = std::rand() % 100 + 1;
  write_listing(stdout, heading_before.c_str(), values);
  sort_ascending(values);
  write_listing(stdout, heading_after.c_str(), values);
  std::system("PAUSE");
  return 0;
}
