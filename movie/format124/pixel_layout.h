// A 16-bit output pixel's layout: its size in bits, then the shift and size
// of an extra field and of red, green and blue. The movie player sets one
// for the generic decoder, which builds its colours with it.
#pragma once
#include <cstdint>

struct PixelLayout {
  uint16_t bits = 0;
  uint8_t extra_shift = 0, extra_size = 0;
  uint8_t red_shift = 0, red_size = 0;
  uint8_t green_shift = 0, green_size = 0;
  uint8_t blue_shift = 0, blue_size = 0;
};
