/*
 * Copies each listed block's pixels into the given screen bytes, at the block's entry plus row ×
 * kScreenLineBytes plus column × 2, low byte first.
 */
#include "tests/support/movie_normal_screen.h"

std::vector<uint8_t> ExpectedNormalScreen(const MoviePicture& picture, const BlockList& list, bool rgb565,
                                          std::vector<uint8_t> screen) {
  ForEachListedPixel(picture, list, rgb565, [&](size_t entry, uint32_t x, uint32_t y, uint16_t px) {
    const size_t at = entry + y * kScreenLineBytes + x * 2;
    screen[at] = uint8_t(px);
    screen[at + 1] = uint8_t(px >> 8);
  });
  return screen;
}
