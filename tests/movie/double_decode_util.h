// Helpers shared by the double-size decoder tests.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "movie/decode_double.h"
#include "tests/support/movie_writer.h"

// Decodes one frame (FrameHeader + stream) from an exact heap copy, so any
// read past the frame's bytes shows under the address sanitizer.
inline void DecodeDouble(bool rgb565, const std::vector<uint8_t>& frame, uint8_t* surface, MovieCodebooks* books,
                         const BlockList& list, size_t keep_bytes = SIZE_MAX) {
  const size_t size = keep_bytes < frame.size() ? keep_bytes : frame.size();
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
  std::copy(frame.begin(), frame.begin() + long(size), copy.get());
  if (rgb565) {
    DecodeFrameDouble565(copy.get() + 8, size - 8, surface, &books->set, &list);
  } else {
    DecodeFrameDouble(copy.get() + 8, size - 8, surface, &books->set, &list);
  }
}

inline DoubleFrameEnd LastFrameEnd(bool rgb565) {
  return rgb565 ? double_output_565.last_frame_end : double_output_555.last_frame_end;
}

// Index of the first byte where two screens differ, or -1.
inline long FirstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return long(i);
  }
  return -1;
}
