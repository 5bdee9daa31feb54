// The frame PNG writer: a stored-block image that reads back as written.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/png_writer.h"

namespace {

// PNG stores lengths and sizes most significant byte first.
uint32_t BE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

TEST(PngWriter, StoredImageReadsBack) {
  // 250 rows of 301 bytes (a filter byte plus 300 pixels) come to 75250, more than the 65535 bytes
  // one stored deflate block can carry.
  const int32_t w = 300, h = 250;   // more than one stored block
  std::vector<uint8_t> pixels(size_t(w * h));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
  uint8_t palette[768] = {};
  const std::vector<uint8_t> png = EncodePalettePng(pixels.data(), w, h, palette);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  // The width and height follow the 8-byte signature and the IHDR chunk's length and type fields,
  // at offsets 16 and 20.
  EXPECT_EQ(BE32(&png[16]), uint32_t(w));
  EXPECT_EQ(BE32(&png[20]), uint32_t(h));
  // Walk the chunks to IDAT and undo the stored blocks.
  size_t at = 8;
  std::vector<uint8_t> z;
  // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so a walk of 12 + len
  // per chunk must land exactly on the end.
  while (at + 8 <= png.size()) {
    const uint32_t len = BE32(&png[at]);
    if (std::string(png.begin() + long(at + 4), png.begin() + long(at + 8)) == "IDAT")
      z.assign(png.begin() + long(at + 8), png.begin() + long(at + 8 + len));
    at += 12 + len;
  }
  EXPECT_EQ(at, png.size());
  ASSERT_GT(z.size(), 6u);
  std::vector<uint8_t> raw;
  // The 2-byte zlib header is skipped. Each stored block then has a flag byte whose bit 0 marks
  // the last block, a little-endian length and its complement (5 bytes), then the data.
  size_t p = 2;
  for (;;) {
    const bool last = z[p] & 1;
    const size_t len = size_t(z[p + 1]) | size_t(z[p + 2]) << 8;
    raw.insert(raw.end(), z.begin() + long(p + 5), z.begin() + long(p + 5 + len));
    p += 5 + len;
    if (last) break;
  }
  ASSERT_EQ(raw.size(), size_t(h) * size_t(w + 1));
  for (int32_t y = 0; y < h; ++y) {
    // Every row must begin with filter type 0, followed by that row's palette indices unchanged.
    ASSERT_EQ(raw[size_t(y) * size_t(w + 1)], 0);
    for (int32_t x = 0; x < w; ++x)
      ASSERT_EQ(raw[size_t(y) * size_t(w + 1) + 1 + size_t(x)], pixels[size_t(y * w + x)]);
  }
}

}   // namespace
