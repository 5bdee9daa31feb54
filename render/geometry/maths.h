// Angle tables and integer helpers shared by drawing and game logic: no
// floating point, no allocation, no error reports.
//
// Angles are 16 bits, 65536 to a full turn (16384 = 90 degrees); only the low
// 16 bits of an angle argument count. Heading 0 looks along +z, 16384 along +x.
#pragma once
#include <cstdint>

// Table sizes. The sine table covers the first quarter turn in steps of 16
// angle units; the arctangent table covers one eighth of a turn.
constexpr int kSineTableSize = 1025;
constexpr int kArcTanTableSize = 2049;

extern const uint16_t sine_table[kSineTableSize];
extern const uint16_t arctan_table[kArcTanTableSize];
// Offsets per octant, indexed by: 4 = first argument negative, 2 = second
// argument negative, 1 = |second| > |first|.
extern const int32_t octant_table[8];

// 14-bit fraction, -16384..16384; no interpolation between table entries.
int32_t Sine(int32_t angle);
int32_t Cosine(int32_t angle);

// Heading of the direction (x, z), 0..65535. Small negative x with positive z
// gives 65535 - t (never 65536).
int32_t ArcTangent2(int32_t z, int32_t x);

// floor(sqrt(value)).
int32_t SquareRoot(uint32_t value);

// out[0] = yaw, out[1] = pitch of the direction (dx, dy, dz); a negative pitch
// looks down because y grows downwards.
void VectorToAngles(int32_t dx, int32_t dy, int32_t dz, int16_t out[2]);
