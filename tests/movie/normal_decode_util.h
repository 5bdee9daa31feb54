// Helpers shared by the normal-size decoder tests.
#pragma once
#include <cstdint>
#include <vector>

#include "movie-decoders/decode_normal.h"
#include "tests/movie/direct_decode_util.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_writer.h"

// Picks the RGB565 or RGB555 normal-size decoder from the flag and hands it, with the frame,
// surface, codebooks and block list, to DecodeFromExactCopy; keep_bytes defaults to SIZE_MAX.
inline void DecodeNormal(bool rgb565, const std::vector<uint8_t>& frame, uint8_t* surface, MovieCodebooks* books,
                         const BlockList& list, size_t keep_bytes = SIZE_MAX) {
  DecodeFromExactCopy(rgb565 ? DecodeFrameNormal565 : DecodeFrameNormal, frame, surface, books, list, keep_bytes);
}

// Reads the end state of whichever output the flag picks, so pass the same flag as the decode just
// run.
inline DirectFrameEnd LastNormalFrameEnd(bool rgb565) {
  return rgb565 ? normal_output_565.last_frame_end : normal_output_555.last_frame_end;
}

// Clip 0,0,0,0 with keep_inside 1 are the defaults; returned by value so callers can compare its
// words.
inline BlockList NormalList(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x = 0, int32_t clip_y = 0,
                            int32_t clip_w = 0, int32_t clip_h = 0, int32_t keep_inside = 1) {
  BlockList list;
  BuildBlockListNormal(w, h, x, y, clip_x, clip_y, clip_w, clip_h, keep_inside, &list);
  return list;
}

// Encoder options for the normal-size pattern rule.
inline MovieEncoderOptions NormalOptions() {
  // Only the pattern rule is set here.
  MovieEncoderOptions options;
  options.rule = PatternRule::kPlain;
  return options;
}
