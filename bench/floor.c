/* The floor a whole run of sortdemo is timed against: the same 90 bytes in one write(), then PAUSE.
 */
#include <stdlib.h>
#include <unistd.h>

static const char listing[] =
    "\xB1\xC6\xA7\xC7\xAB\x65...\n"
    "97 83 22 17 97 25 49 91 48 78 \n"
    "\xA5\xD1\xA4\x70\xA8\xEC\xA4\x6A\xB1\xC6\xA7\xC7\xAB\xE1...\n"
    "17 22 25 48 49 78 83 91 97 97 \n";

int main(void) {
  if (write(STDOUT_FILENO, listing, sizeof listing - 1) < 0) return 1;
  system("PAUSE");
  return 0;
}
