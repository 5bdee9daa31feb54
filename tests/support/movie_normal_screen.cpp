#include "tests/support/movie_normal_screen.h"

#include "movie/direct_output.h"

std::vector<uint8_t> ExpectedNormalScreen(const MoviePicture& picture, const BlockList& list, bool rgb565,
                                          std::vector<uint8_t> screen) {
  const uint32_t across = uint32_t(list.words[0]), down = uint32_t(list.words[1]);
  for (uint32_t b = 0; b < across * down; ++b) {
    const int32_t entry = list.words[2 + b];
    if (entry == kBlockListEnd) break;
    if (entry < 0) continue;
    for (uint32_t y = 0; y < 8; ++y) {
      for (uint32_t x = 0; x < 8; ++x) {
        uint16_t px = picture.At(int32_t((b % across) * 8 + x), int32_t((b / across) * 8 + y));
        if (rgb565) px = Rgb555To565(px);
        const size_t at = size_t(entry) + y * kScreenLineBytes + x * 2;
        screen[at] = uint8_t(px);
        screen[at + 1] = uint8_t(px >> 8);
      }
    }
  }
  return screen;
}
