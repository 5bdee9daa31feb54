// Writes the sample world (a small game data folder of our own) below the
// folder given, or the current folder.
#include <cstdio>
#include <exception>

#include "tools/sample_world/sample_world.h"

int main(int argc, char** argv) {
  const char* root = argc > 1 ? argv[1] : ".";
  try {
    sample_world::WriteSampleWorld(root);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_world: %s\n", e.what());
    return 1;
  }
  std::printf("wrote the sample world into %s\n", root);
  return 0;
}
