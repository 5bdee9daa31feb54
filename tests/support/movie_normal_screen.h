// Test support: the screen a normal-size decode of a picture must leave.
#pragma once
#include <cstdint>
#include <vector>

#include "movie/format124/direct_output.h"
#include "movie/format124/format124_stream.h"
#include "tests/support/movie_encoder.h"

// Calls fn(entry, x, y, pixel) for every pixel (x, y) of each drawn block of
// `list`, in RGB555 or RGB565, up to the list's end.
template <class Fn>
void ForEachListedPixel(const MoviePicture& picture, const BlockList& list, bool rgb565, Fn fn) {
  const uint32_t across = uint32_t(list.words[0]), down = uint32_t(list.words[1]);
  for (uint32_t b = 0; b < across * down; ++b) {
    const int32_t entry = list.words[2 + b];
    if (entry == kBlockListEnd) break;
    if (entry < 0) continue;
    for (uint32_t y = 0; y < 8; ++y) {
      for (uint32_t x = 0; x < 8; ++x) {
        const uint16_t px = picture.At(int32_t((b % across) * 8 + x), int32_t((b / across) * 8 + y));
        fn(size_t(entry), x, y, rgb565 ? Rgb555To565(px) : px);
      }
    }
  }
}

// Starting from `before` (kScreenBytes, or more to see past the screen):
// every pixel of each drawn block of `list` at the block's entry + row x 1280
// + column x 2, in RGB555 or RGB565.
std::vector<uint8_t> ExpectedNormalScreen(const MoviePicture& picture, const BlockList& list, bool rgb565,
                                          std::vector<uint8_t> before);
