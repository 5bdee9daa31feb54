// Helpers shared by the double-size decoder tests.
#pragma once
#include <cstdint>
#include <vector>

#include "movie/decode_double.h"
#include "tests/movie/direct_decode_util.h"
#include "tests/support/movie_writer.h"

// Picks the 555 or 565 double-size entry point by rgb565 and decodes from an exact copy of the
// frame, cut to keep_bytes when that is given.
inline void DecodeDouble(bool rgb565, const std::vector<uint8_t>& frame, uint8_t* surface, MovieCodebooks* books,
                         const BlockList& list, size_t keep_bytes = SIZE_MAX) {
  DecodeFromExactCopy(rgb565 ? DecodeFrameDouble565 : DecodeFrameDouble, frame, surface, books, list, keep_bytes);
}

// How the last decode ended, read from that layout's output state.
inline DoubleFrameEnd LastFrameEnd(bool rgb565) {
  return rgb565 ? double_output_565.last_frame_end : double_output_555.last_frame_end;
}
