/*
 * Integer trigonometry on 16-bit angles by table lookup, plus a bitwise square root, used together
 * to turn a direction vector into yaw and pitch.
 */
#include "render/geometry/maths.h"

#include <cstdlib>

#include "render/geometry/trig_tables.inc"

const int32_t octant_table[8] = {0, -16384, -65535, 49152, -32768, 16384, 32768, -49152};

int32_t Sine(int32_t angle) {
  uint32_t a = uint32_t(angle) & 0xFFFFu;
  bool negate = false;
  if (a & 0x8000u) {
    a -= 0x8000u;
    negate = true;
  }
  // Folds the second quarter onto the first: 24576 becomes 8192, which is table index 512, and
  // 16384 itself reads the last of the 1025 entries.
  if (a > 16384u) a = 32768u - a;
  const int32_t s = sine_table[a >> 4];
  return negate ? -s : s;
}

int32_t Cosine(int32_t angle) { return Sine(int32_t(uint32_t(angle) + 16384u)); }

int32_t ArcTangent2(int32_t z, int32_t x) {
  if (z == 0 && x == 0) return 0;
  int index = 0;
  if (z < 0) index += 4;
  if (x < 0) index += 2;
  // Magnitudes in 64 bits: the most negative int32 has no 32-bit absolute value.
  int64_t az = std::llabs(int64_t(z));
  int64_t ax = std::llabs(int64_t(x));
  int64_t smaller = ax, larger = az;
  if (ax > az) {
    index += 1;
    smaller = az;
    larger = ax;
  }
  // The ratio smaller/larger, scaled to 0..2048, indexes the table; the octant offset and the
  // absolute value then place the result, so x > z > 0 gives 16384 - t.
  const int32_t t = arctan_table[(smaller * 2048) / larger];
  int32_t r = t + octant_table[index];
  if (r < 0) r = -r;
  return r;
}

int32_t SquareRoot(uint32_t value) {
  uint32_t bit = 1u << 30;
  uint32_t root = 0;
  while (bit != 0) {
    if (value >= root + bit) {
      value -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return int32_t(root);
}

void VectorToAngles(int32_t dx, int32_t dy, int32_t dz, int16_t out[2]) {
  out[0] = int16_t(ArcTangent2(dz, dx));
  auto fits16 = [](int32_t v) { return v >= -32768 && v <= 32767; };
  // Yaw is taken first from the full values; quartering all three together keeps their ratios
  // while each value comes to fit in 16 bits.
  while (!fits16(dx) || !fits16(dy) || !fits16(dz)) {
    dx >>= 2;
    dy >>= 2;
    dz >>= 2;
  }
  // Both squares are at most 2^30, so the sum fits unsigned 32 bits.
  const uint32_t h = SquareRoot(uint32_t(dz * dz) + uint32_t(dx * dx));
  int16_t p = int16_t(ArcTangent2(int32_t(h), dy));
  if ((dy > 0 && p > 0) || (dy < 0 && p < 0)) p = int16_t(-p);
  out[1] = p;
}
