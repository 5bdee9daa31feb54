// Pictures of a window as the window tests and the smoke runs read them:
// 0xRRGGBB pixels, row after row.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

// The lit pixels of a picture: how many, the box round them (-1 each when
// none is lit), and how many rows inside the box are dark lines: at most
// half as light (the sum of their pixels) as the lightest row within two
// of them. A movie at double size leaves every second line of the picture
// black; the window, which smooths the picture to its size, shows them as
// such rows, a third or more of the box's, while a still picture shows
// few (only where something light ends sharply above or below).
struct LitBox {
  int64_t lit = 0;
  int left = -1, top = -1, right = -1, bottom = -1, dark_rows = 0;
};

inline LitBox FindLitBox(const std::vector<uint32_t>& pixels, int width, int height) {
  LitBox box;
  std::vector<int64_t> row_light(size_t(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF;
      if (p == 0) continue;
      ++box.lit;
      row_light[size_t(y)] += (p >> 16) + ((p >> 8) & 0xFF) + (p & 0xFF);
      if (box.left < 0 || x < box.left) box.left = x;
      box.right = std::max(box.right, x);
      if (box.top < 0) box.top = y;
      box.bottom = y;
    }
  for (int y = box.top; y >= 0 && y <= box.bottom; ++y) {
    int64_t lightest = 0;
    for (int n = std::max(box.top, y - 2); n <= std::min(box.bottom, y + 2); ++n)
      lightest = std::max(lightest, row_light[size_t(n)]);
    box.dark_rows += row_light[size_t(y)] * 2 <= lightest ? 1 : 0;
  }
  return box;
}

// Writes the picture as a binary PPM (for looking at it); false when the
// file cannot be written.
inline bool WriteScreenshotPpm(int width, int height, const std::vector<uint32_t>& pixels, const char* path) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (uint32_t p : pixels) {
    const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  return std::fclose(f) == 0;
}
