// Test support for the generic movie output: 16-bit pictures in any pixel
// layout, their hash, and a PNG of them for looking at a mismatch.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "movie-decoders/generic_output.h"

// FNV-1a of a picture's bytes.
uint64_t PictureHash(const std::vector<uint8_t>& bytes);

// Writes a w x h picture of 16-bit little-endian pixels in `layout` as a PNG
// (colours reduced to 3-3-2 bits) into the test temp folder; returns the path.
std::string SavePicturePng(const std::vector<uint8_t>& bytes, int32_t w, int32_t h, const PixelLayout& layout,
                           const std::string& name);

// Hash comparison of two pictures; on a mismatch both are written as PNGs
// (name_actual, name_expected) and the first differing pixel is named.
::testing::AssertionResult SamePicture(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected,
                                       int32_t w, int32_t h, const PixelLayout& layout, const std::string& name);
