// Shared by the accelerator tests: opening the board (or skipping when this
// machine has no OpenGL 3.3 context) and reading its front buffer.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "accel/accel.h"
#include "platform/machine/board.h"
#include "tests/support/accel_scene.h"

#define KELV_OPEN_BOARD_OR_SKIP()                                                                             \
  do {                                                                                                        \
    if (OpenBoardForTest() == 0) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: accelerator absent"; \
  } while (0)

inline std::vector<uint32_t> ReadFront() {
  std::vector<uint32_t> rgb(size_t(kBoardWidth) * kBoardHeight, 0);
  BoardReadFront(rgb.data());
  return rgb;
}

inline uint32_t FrontAt(const std::vector<uint32_t>& rgb, int32_t x, int32_t y) {
  return rgb[size_t(y) * kBoardWidth + size_t(x)];
}

inline int32_t Channel(uint32_t rgb, int shift) { return int32_t((rgb >> shift) & 0xFF); }
