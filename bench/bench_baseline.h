// The yardstick every frame benchmark reports beside its own figures: one
// plain copy of a 640x480 8-bit frame, measured in the same run so that a
// busy or slow machine shows in both.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

inline void BM_Memcpy640x480(benchmark::State& state) {
  std::vector<uint8_t> from(640 * 480, 7), to(640 * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = double(to.size());
}
