// Division of the rasteriser's per-span and per-edge steps: a multiply by a
// reciprocal from a table instead of a hardware divide, which costs more
// than a whole short span. The quotient is exactly the one of `a / n` in
// integer arithmetic (truncated toward zero) wherever the fast path is taken;
// everything else divides.
#pragma once
#include <array>
#include <cstdint>

// Divisors below this come from the table (wider spans or taller edges
// divide).
constexpr int32_t kReciprocalCount = 1024;
// floor(2^39 / n) + 1 for n >= 1. For |a| < 2^24 and n < 2^10 the error of
// the reciprocal, at most n / 2^39 per unit of a, stays below the gap of
// 1/n between a / n and the next integer, so the product shifted down is
// the exact quotient.
constexpr int32_t kReciprocalShift = 39;
constexpr uint32_t kReciprocalDividendLimit = 1u << 24;

constexpr std::array<uint64_t, kReciprocalCount> MakeReciprocals() {
  std::array<uint64_t, kReciprocalCount> m{};
  for (int32_t n = 1; n < kReciprocalCount; ++n) m[size_t(n)] = (uint64_t(1) << kReciprocalShift) / uint64_t(n) + 1;
  return m;
}
inline constexpr std::array<uint64_t, kReciprocalCount> kReciprocals = MakeReciprocals();

// a / n for n >= 1 and |a| < 2^62, truncated toward zero and cut to 32 bits.
inline int32_t StepDivide(int64_t a, int32_t n) {
  const uint64_t magnitude = uint64_t(a < 0 ? -a : a);
  if (n < kReciprocalCount && magnitude < kReciprocalDividendLimit) {
    const int32_t q = int32_t((magnitude * kReciprocals[size_t(n)]) >> kReciprocalShift);
    return a < 0 ? -q : q;
  }
  return int32_t(a / n);
}

// The difference of two 32-bit values, wrapping as the hardware does.
inline int32_t WrappedDifference(int32_t to, int32_t from) { return int32_t(uint32_t(to) - uint32_t(from)); }
