// Seed corpora for the fuzz targets. A fuzz/seeds_<target>.cpp file registers
// a writer with a static KelvSeedWriter; the fuzz_seeds program runs them all:
//   fuzz_seeds OUT_DIR   -> OUT_DIR/<target>/seed_N files
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using KelvSeedList = std::vector<std::vector<uint8_t>>;

struct KelvSeedWriter {
  KelvSeedWriter(const char* target, KelvSeedList (*make)());
};
