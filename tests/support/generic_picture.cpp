/*
 * Supports checks on 16-bit pictures. PictureHash and SamePicture compare two byte buffers. On a
 * mismatch, SavePicturePng writes both as palette PNGs and names the first differing pixel.
 * Channel8 scales each pixel field of the given PixelLayout to 8 bits, and SavePicturePng packs
 * the result into a 3-3-2 palette index.
 */
#include <gtest/gtest.h>

#include "tests/support/generic_picture.h"

#include "tests/support/png_writer.h"

uint64_t PictureHash(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xCBF29CE484222325u;
  // 64-bit FNV-1a: the byte is XORed in first, then the state is multiplied by the FNV prime.
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3u;
  return h;
}

namespace {

// A channel's value scaled to 8 bits.
uint32_t Channel8(uint16_t p, uint8_t shift, uint8_t size) {
  if (size == 0) return 0;
  const uint32_t max = (1u << size) - 1;
  // Masks out the field and scales it so its maximum maps to 255. For a 5-bit field, 31 gives 255
  // and 16 gives 131.
  return ((uint32_t(p) >> shift) & max) * 255 / max;
}

}   // namespace

std::string SavePicturePng(const std::vector<uint8_t>& bytes, int32_t w, int32_t h, const PixelLayout& l,
                           const std::string& name) {
  uint8_t palette[768];
  for (uint32_t i = 0; i < 256; ++i) {
    // Palette entry i decodes index bits rrrgggbb back to full-range colour, the inverse of the
    // packing below.
    palette[3 * i] = uint8_t((i >> 5) * 255 / 7);
    palette[3 * i + 1] = uint8_t(((i >> 2) & 7) * 255 / 7);
    palette[3 * i + 2] = uint8_t((i & 3) * 255 / 3);
  }
  std::vector<uint8_t> indices(size_t(w) * size_t(h));
  // Stops early when bytes holds fewer than w * h pixels; the remaining indices stay 0.
  for (size_t i = 0; i < indices.size() && 2 * i + 1 < bytes.size(); ++i) {
    const uint16_t p = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    const uint32_t r = Channel8(p, l.red_shift, l.red_size), g = Channel8(p, l.green_shift, l.green_size),
                   b = Channel8(p, l.blue_shift, l.blue_size);
    // Keeps the top 3 bits of red and green and the top 2 of blue.
    indices[i] = uint8_t((r >> 5) << 5 | (g >> 5) << 2 | (b >> 6));
  }
  const std::string path = ::testing::TempDir() + name + ".png";
  WritePalettePng(path, indices.data(), w, h, palette);
  return path;
}

::testing::AssertionResult SamePicture(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected,
                                       int32_t w, int32_t h, const PixelLayout& layout, const std::string& name) {
  // Sizes are checked first, so buffers of different length always fail.
  if (actual.size() == expected.size() && PictureHash(actual) == PictureHash(expected) && actual == expected) {
    return ::testing::AssertionSuccess();
  }
  size_t first = 0;
  while (first < actual.size() && first < expected.size() && actual[first] == expected[first]) ++first;
  const std::string a = SavePicturePng(actual, w, h, layout, name + "_actual");
  const std::string e = SavePicturePng(expected, w, h, layout, name + "_expected");
  // Two bytes per pixel. Byte 641 of a 320-wide picture is pixel 320, reported as (0, 1).
  const size_t pixel = first / 2;
  return ::testing::AssertionFailure() << name << ": first difference at pixel (" << pixel % size_t(w) << ", "
                                       << pixel / size_t(w) << "); see " << a << " and " << e;
}
