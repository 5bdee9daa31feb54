// Angle tables, arctangent, square root and direction angles.
#include <gtest/gtest.h>

#include <cmath>

#include "render/geometry/maths.h"

namespace {

// kPi builds the expected values from the standard library functions in double precision.
constexpr double kPi = 3.14159265358979323846;

// Entry i must be round(16384·sin(i·π/2048)), so 1.0 is held as 16384 and each entry is 1/4096 of
// a turn; entry 1 is 16384·0.0015340 ≈ 25.13, which rounds to 25.
TEST(SineTable, EveryEntryIsTheRoundedQuarterWave) {
  for (int i = 0; i < kSineTableSize; ++i)
    ASSERT_EQ(sine_table[i], std::llround(16384.0 * std::sin(i * kPi / 2048.0))) << "entry " << i;
}

// Entry i is the arctangent of the ratio i/2048, scaled so that π becomes 32768 and a full turn is
// 65536; a ratio of 1 (i = 2048) would give 8192, an eighth of a turn.
TEST(ArcTanTable, EveryEntryIsTheRoundedEighthTurn) {
  for (int i = 0; i < kArcTanTableSize; ++i)
    ASSERT_EQ(arctan_table[i], std::llround(std::atan(i / 2048.0) * 32768.0 / kPi)) << "entry " << i;
}

// Angles are in 1/65536 of a turn, and the sine table is read in steps of 16 units: 15 still reads
// entry 0 and 16 reads entry 1, which is 25. The last case adds three whole turns to 0x12345, and
// the result must match the angle reduced to 0x2345.
TEST(Sine, KnownAngles) {
  struct Case {
    int32_t angle;
    int32_t sine;
    int32_t cosine;
  };
  const Case cases[] = {
      {0, 0, 16384},        {15, 0, 16384},
      {16, 25, 16384},      {16384, 16384, 0},
      {32768, 0, -16384},   {49152, -16384, 0},
      {65536, 0, 16384},    {-16384, -16384, 0},
      {8192, 11585, 11585}, {0x12345 + 65536 * 3, Sine(0x2345), Cosine(0x2345)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sine(c.angle), c.sine) << c.angle;
    EXPECT_EQ(Cosine(c.angle), c.cosine) << c.angle;
  }
  for (int32_t a = 0; a < 16; ++a) EXPECT_EQ(Sine(a), 0) << a;
}

TEST(Sine, IsOddAndSymmetricOverTheWholeTurn) {
  // A stride of 7 reaches every remainder modulo 16. The tolerance of 26 allows for truncation by
  // up to 15 units on a curve that climbs at most π/2 ≈ 1.57 per unit (about 23.6), plus half a
  // unit of rounding.
  for (int32_t a = 0; a < 65536; a += 7) {
    ASSERT_EQ(Sine(a), -Sine(a + 32768)) << a;
    ASSERT_EQ(Cosine(a), Sine(a + 16384)) << a;
    ASSERT_LE(std::abs(Sine(a) - 16384.0 * std::sin(a * kPi / 32768.0)), 26.0) << a;
  }
}

// The heading puts +z at 0, +x at 16384, -z at 32768 and -x at 49152, and (0,0) gives 0. The case
// {10000,-1} stops at 65535 and does not wrap to 0. The INT32_MIN cases use a component that
// cannot be negated in int32, and the octant must still be right.
TEST(ArcTangent2, Cases) {
  struct Case {
    int32_t z, x, heading;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, 0},
      {0, 1, 16384},
      {-1, 0, 32768},
      {0, -1, 49152},
      {10000, -1, 65535},
      {1, 1, 8192},
      {-1, -1, 40960},
      {1, -1, 57343},
      {-1, 1, 24576},
      {INT32_MIN, 0, 32768},
      {INT32_MIN, INT32_MIN, 40960},
      {0, INT32_MIN, 49152},
  };
  for (const Case& c : cases) EXPECT_EQ(ArcTangent2(c.z, c.x), c.heading) << "z " << c.z << " x " << c.x;
}

// Points on a circle of radius 100000 every 5 degrees are compared with deg·65536/360. The
// difference is folded across the wrap at 65536, so that 65530 and 0 count as 6 apart.
TEST(ArcTangent2, FollowsTheRealHeadingInEveryOctant) {
  for (int32_t deg = 0; deg < 360; deg += 5) {
    const double r = deg * kPi / 180.0;
    const int32_t z = int32_t(std::lround(100000 * std::cos(r)));
    const int32_t x = int32_t(std::lround(100000 * std::sin(r)));
    const double want = deg * 65536.0 / 360.0;
    double diff = std::abs(ArcTangent2(z, x) - want);
    if (diff > 32768) diff = 65536 - diff;
    // The quotient is truncated before the look-up: up to one table step off.
    EXPECT_LE(diff, 6.0) << deg;
  }
}

// The result is the floor of the root of any unsigned 32-bit value. For example, 17 gives 4, and
// 2147483648 gives 46340 because 46341² = 2147488281 is too large.
TEST(SquareRoot, Cases) {
  struct Case {
    uint32_t value;
    int32_t root;
  };
  const Case cases[] = {{0, 0},
                        {1, 1},
                        {3, 1},
                        {4, 2},
                        {15, 3},
                        {16, 4},
                        {17, 4},
                        {65535u * 65535u, 65535},
                        {65535u * 65535u - 1, 65534},
                        {4294967295u, 65535},
                        {2147483648u, 46340}};
  for (const Case& c : cases) EXPECT_EQ(SquareRoot(c.value), c.root) << c.value;
}

// out[0] is the yaw and out[1] is the pitch, both int16. A heading of 32768 (facing -z) is stored
// as -32768, and straight up is a pitch of 16384.
TEST(VectorToAngles, Cases) {
  struct Case {
    int32_t dx, dy, dz;
    int16_t yaw;
    int16_t pitch;
  };
  const Case cases[] = {
      // Looking up (negative y) gives a positive pitch, down a negative one.
      {0, -100, 1000, 0, 1037}, {0, 100, 1000, 0, -1036},   // one unit apart: the octant quirk
      {1000, 0, 0, 16384, 0},   {0, -1000, 0, 0, 16384},  {0, 1000, 0, 0, -16384}, {0, 0, -500, -32768, 0},
  };
  for (const Case& c : cases) {
    int16_t out[2];
    VectorToAngles(c.dx, c.dy, c.dz, out);
    EXPECT_EQ(out[0], c.yaw) << c.dx << "," << c.dy << "," << c.dz;
    EXPECT_EQ(out[1], c.pitch) << c.dx << "," << c.dy << "," << c.dz;
  }
}

TEST(VectorToAngles, LargeVectorsTakeYawWholeAndPitchFromTheShiftedVector) {
  // dz is beyond 16 bits: the yaw sees 40001 against 1 exactly, the pitch sees
  // the vector shifted right by 2 until every component fits.
  const int32_t dx = 1, dy = -40001, dz = 40001;
  int16_t out[2];
  VectorToAngles(dx, dy, dz, out);
  EXPECT_EQ(out[0], int16_t(ArcTangent2(dz, dx)));
  // The arithmetic shift rounds toward minus infinity: dy becomes -10001, dz becomes 10000 and dx
  // becomes 0.
  const int32_t sx = dx >> 2, sy = dy >> 2, sz = dz >> 2;
  // With sy negative, the heading falls in the last quarter turn, which is negative as an int16,
  // so it is negated to get about 8192, that is 45 degrees up.
  int16_t p = int16_t(ArcTangent2(SquareRoot(uint32_t(sx * sx + sz * sz)), sy));
  if (p < 0) p = int16_t(-p);
  EXPECT_EQ(out[1], p);
  EXPECT_NEAR(out[1], 8192, 6);
}

}   // namespace
