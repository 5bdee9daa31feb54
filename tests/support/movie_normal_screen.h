// Test support: the screen a normal-size decode of a picture must leave.
#pragma once
#include <cstdint>
#include <vector>

#include "movie/format124_stream.h"
#include "tests/support/movie_encoder.h"

// Starting from `before` (kScreenBytes, or more to see past the screen):
// every pixel of each drawn block of `list` at the block's entry + row x 1280
// + column x 2, in RGB555 or RGB565.
std::vector<uint8_t> ExpectedNormalScreen(const MoviePicture& picture, const BlockList& list, bool rgb565,
                                          std::vector<uint8_t> before);
