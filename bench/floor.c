/* The floor a whole run of sortdemo is timed against: the same 90 bytes in one write(), then PAUSE.
 */
#include <stdlib.h>
#include <unistd.h>

#include "headings.h"

static const char listing[] = HEADING_BEFORE
    "\n"
    "97 83 22 17 97 25 49 91 48 78 \n" HEADING_AFTER
    "\n"
    "17 22 25 48 49 78 83 91 97 97 \n";

int main(void) {
  if (write(STDOUT_FILENO, listing, sizeof listing - 1) < 0) return 1;
  system("PAUSE");
  return 0;
}
