// Writes a small title level into data/ below the current folder, so the
// programs can be started on data of our own making.
#include <cstdio>

#include "kernel/game_flow.h"
#include "tests/support/level_writer.h"

int main() {
  level_writer::WriteLevelFile(".", kLevelTitle, level_writer::SmallLevel());
  std::printf("wrote the title level\n");
  return 0;
}
