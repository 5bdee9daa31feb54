// An image read from the X server as 0xRRGGBB pixels, whatever its visual's
// channel masks. Included only where the X headers are at hand.
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

// A channel of `pixel` under `mask`, widened to 8 bits.
inline uint32_t X11Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return uint32_t(((pixel & mask) >> shift) * 255 / max);
}

inline void X11ImagePixels(XImage* image, int width, int height, std::vector<uint32_t>* pixels) {
  pixels->resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      (*pixels)[size_t(y) * size_t(width) + size_t(x)] = (X11Channel(p, image->red_mask) << 16) |
                                                         (X11Channel(p, image->green_mask) << 8) |
                                                         X11Channel(p, image->blue_mask);
    }
}
