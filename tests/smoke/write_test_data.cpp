// Writes a small title level and the two start-up pictures into data/ below
// the current folder, so the programs can be started on data of our own making.
#include <cstdio>

#include "kernel/game_flow.h"
#include "tests/support/level_writer.h"
#include "tests/support/pcx_writer.h"

int main() {
  level_writer::WriteLevelFile(".", kLevelTitle, level_writer::SmallLevel());
  for (const char* picture : {"data/ostrelpc.pcx", "data/titleh.pcx"})
    pcx_writer::WriteFile(".", picture, pcx_writer::Sized(640, 480));
  std::printf("wrote the title level and the start-up pictures\n");
  return 0;
}
