// Writes a small title level (with the font and the ring items), a level 1
// and the two start-up pictures into data/ below the current folder, so the
// programs can be started on data of our own making.
#include <cstdio>

#include "tests/support/title_kit.h"

int main() {
  title_kit::WriteTitleData(".");
  std::printf("wrote the title level, level 1 and the start-up pictures\n");
  return 0;
}
