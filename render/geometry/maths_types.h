// Shared geometry records of the whole game: positions with orientation, plain
// vectors and the fixed-point 3x4 matrix of the renderer and the game logic.
#pragma once
#include <cstdint>

// World position (1024 units to a sector, y grows downwards) and orientation
// as 16-bit angles (65536 units to a full turn).
struct Pose {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  int16_t pitch = 0;   // about x
  int16_t yaw = 0;     // about y
  int16_t roll = 0;    // about z
};

struct Vector3 {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
};

// Three rows of four, row-major. Elements 0-2, 4-6 and 8-10 are the rotation
// with 14 fraction bits (16384 = 1.0); elements 3, 7 and 11 the translation in
// world units x 16384 (plain world units in the view matrix).
struct FixedMatrix {
  int32_t m[12] = {};
};

// Element names: kMrc is row r, column c.
enum : int {
  kM00 = 0,
  kM01 = 1,
  kM02 = 2,
  kM03 = 3,
  kM10 = 4,
  kM11 = 5,
  kM12 = 6,
  kM13 = 7,
  kM20 = 8,
  kM21 = 9,
  kM22 = 10,
  kM23 = 11,
};

// 14 fraction bits for sines, cosines and rotation elements.
constexpr int kFixedShift = 14;
constexpr int32_t kFixedOne = 1 << kFixedShift;

// A world point with the number of the room that holds it.
struct RoomPoint {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  int16_t room = 0;
};
