// The floor the decoders are measured beside: a plain copy of a picture of
// `bytes` bytes, in the same run, reported like them in frames per second.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

inline void PlainCopyFrames(benchmark::State& state, size_t bytes) {
  std::vector<uint8_t> from(bytes, 0x3C), to(bytes);
  int64_t copied = 0;
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    ++copied;
  }
  state.counters["frames_per_second"] = benchmark::Counter(double(copied), benchmark::Counter::kIsRate);
}
