// Test support: a small lossless format-124 encoder for pictures whose 2x2
// cells hold at most two colours, and the screen a double-size decode of such
// a picture must leave. Decoder tests encode a picture, decode it, and compare
// the screen with what the input picture says it must be.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "movie/format124/format124_stream.h"
#include "tests/support/movie_writer.h"

// RGB555 pixels, row by row.
struct MoviePicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint16_t> pixels;
  uint16_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Every 2x2 cell one or two colours of a small palette, from a seed.
MoviePicture MakeTwoColourPicture(int32_t width, int32_t height, uint32_t seed);
// The same picture with the cells of a few blocks changed.
MoviePicture ChangeBlocks(const MoviePicture& picture, const std::vector<uint32_t>& blocks, uint32_t seed);

enum class BlockCoding {
  kEveryCell,    // stage 2 alone, q = 15: one reference per sub-block
  kFill,         // stage 1 pairs cover the block; stage 2 empty (q = 0 mask 0xFFFF, or a 1 bit)
  kPositioned,   // stage 2 positioned list, one sub-block drawn twice
  kMixed,        // stage 1 paints the commonest cell, stage 2 (q from the mask) the others
  kCycle,        // the four above in turn, block by block
};

enum class CodebookUse {
  kCodebook2Only,   // every cell in codebook 2
  kAllThree,        // commonest cells in codebook 0, a few per block in codebook 1, the rest in codebook 2
};

struct MovieEncoderOptions {
  PatternRule rule = PatternRule::kDoubleSize;
  BlockCoding coding = BlockCoding::kCycle;
  CodebookUse books = CodebookUse::kAllThree;
  bool skip_unchanged = false;   // blocks equal to the previous picture's are not coded
  bool positioned_flag = true;   // frames carry the positioned-list flag
};

class MovieEncoder {
 public:
  MovieEncoder(int32_t width, int32_t height, MovieEncoderOptions options);
  // A whole frame: FrameHeader and stream. Throws for a cell of 3+ colours.
  std::vector<uint8_t> EncodeFrame(const MoviePicture& picture);
  uint32_t blocks_coded() const { return blocks_coded_; }

 private:
  int32_t width_, height_;
  uint32_t across_, down_;
  MovieEncoderOptions options_;
  std::array<uint8_t, 3> depths_ = {0, 0, 0};
  MoviePicture previous_;
  uint32_t blocks_coded_ = 0;
};

// The screen a double-size decode of `picture` leaves, starting from `before`
// (kScreenBytes): each movie pixel of a drawn block as two screen pixels, on
// every second line, in RGB555 or RGB565.
std::vector<uint8_t> ExpectedDoubleScreen(const MoviePicture& picture, const BlockList& list, bool rgb565,
                                          std::vector<uint8_t> before);
