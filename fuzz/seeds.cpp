/*
 * Collects the seed writers that KelvSeedWriter objects register during static initialization,
 * then, as the fuzz_seeds program's main, runs each writer and stores its seeds as numbered files
 * in a folder named for its target.
 */
#include "fuzz/seeds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {
// A function-local static, so the list exists on first use even when a writer in another file
// registers before this file's globals would be initialized.
std::vector<std::pair<const char*, KelvSeedList (*)()>>& writers() {
  static std::vector<std::pair<const char*, KelvSeedList (*)()>> list;
  return list;
}
}   // namespace

KelvSeedWriter::KelvSeedWriter(const char* target, KelvSeedList (*make)()) { writers().emplace_back(target, make); }

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR\n");
    return 2;
  }
  for (const auto& [target, make] : writers()) {
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / target;
    std::filesystem::create_directories(dir);
    int n = 0;
    // Numbering starts at 0 for each target, and an ofstream opened for output truncates any
    // earlier seed of the same name.
    for (const auto& seed : make()) {
      std::ofstream out(dir / ("seed_" + std::to_string(n++)), std::ios::binary);
      out.write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
    }
    std::printf("%s: %d seeds\n", target, n);
  }
  return 0;
}
