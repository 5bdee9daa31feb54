// Test support: writes format-124 frames field by field, the way an encoder
// would, so decoder tests can hand-build any stream (codebook updates with
// their depths, advance codes, references with the choice rule, stage 1
// pairs, stage 2 masks and positioned lists).
#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "movie/format124/format124_stream.h"

// Bits in stream order, least significant bit of each value first, packed
// into little-endian 32-bit words.
class MovieBitWriter {
 public:
  void Put(uint32_t value, uint32_t bits);
  uint64_t bit_count() const { return bits_; }
  // The stream padded with zero bits to whole 32-bit words.
  std::vector<uint8_t> Bytes() const;

 private:
  std::vector<uint8_t> bytes_;
  uint64_t bits_ = 0;
};

// A codebook entry as the stream carries it; colours are RGB555.
struct MovieEntry {
  uint8_t pattern = 0;
  uint16_t colour1 = 0;
  uint16_t colour2 = 0;
};

// How a decoder expands patterns 0 and 15. The double-size decoder makes
// pattern 0 all colour 2 and 15 all colour 1; the normal-size decoder applies
// the plain bit rule (bit set: colour 2) to every pattern.
enum class PatternRule { kDoubleSize, kPlain };

// The four RGB555 pixels (TL, TR, BL, BR) a decoder with `rule` makes of `e`.
std::array<uint16_t, 4> ExpandMovieEntry(const MovieEntry& e, PatternRule rule);

// A reference: choice 0 = the current block's group of codebook 1, 1 =
// codebook 0, 2 = codebook 2; the index inside it.
struct MovieRef {
  uint8_t choice = 0;
  uint32_t index = 0;
};

class Format124FrameWriter {
 public:
  // The depths in force when the frame starts (from earlier frames).
  Format124FrameWriter(uint32_t flags, std::array<uint8_t, 3> depths = {0, 0, 0});

  uint32_t flags() const { return flags_; }
  const std::array<uint8_t, 3>& depths() const { return depths_; }
  MovieBitWriter& bits() { return bits_; }

  // Codebook updates, in stream order 0, 1, 2 (the frame's flags must say so).
  void UpdateCodebook0(uint8_t depth, const std::vector<MovieEntry>& entries);   // 2^depth entries
  void UpdateCodebook1(uint8_t depth, const std::vector<MovieEntry>& entries);   // 2^depth x blocks
  // n = entries.size(); n = 0 leaves codebook 2 and its depth alone.
  void UpdateCodebook2(const std::vector<MovieEntry>& entries);
  // A count field of n with exactly the given entries after it (for damaged streams).
  void UpdateCodebook2Count(uint32_t n, const std::vector<MovieEntry>& entries);
  void Entry(const MovieEntry& e);

  // Skip s blocks beyond the usual step (0 to 4230), shortest code.
  void Advance(uint32_t skip);
  // A reference, with the choice bits the previous choice needs.
  void Reference(const MovieRef& ref);
  uint8_t previous_choice() const { return choice_; }

  // Stage 1: absent (1 bit), or pairs of (reference, mask in mask-bit order).
  void Stage1None();
  void Stage1(const std::vector<std::pair<MovieRef, uint16_t>>& pairs);
  // Stage 2 with a quarter selector q and the mask nibbles of the quarters q
  // leaves out (taken from `mask`), then the references in raster order of
  // the sub-blocks the resulting covered mask holds.
  void Stage2Mask(uint8_t q, uint16_t mask, const std::vector<MovieRef>& refs);
  // Stage 2 as a positioned list (frames with the positioned-list flag), or
  // nothing more (frames without it): both start with a 1 bit.
  void Stage2Positioned(const std::vector<std::pair<MovieRef, uint8_t>>& refs);
  void Stage2None();

  // FrameHeader (flags, length) and the stream, padded to whole words.
  std::vector<uint8_t> Finish() const;

 private:
  uint32_t flags_;
  std::array<uint8_t, 3> depths_;
  uint8_t choice_ = 0;
  MovieBitWriter bits_;
};

// A frame from its flags and stream bytes (length word = 8 + stream size).
std::vector<uint8_t> MovieFrameBytes(uint32_t flags, const std::vector<uint8_t>& stream);

// Codebooks of a codec, filled as a new codec's are, for decoder tests.
struct MovieCodebooks {
  explicit MovieCodebooks(uint32_t scale = 1);
  MovieCodebooks(const MovieCodebooks&) = delete;
  MovieCodebooks& operator=(const MovieCodebooks&) = delete;
  std::vector<CodebookEntry> books[3];
  CodebookSet set;
};
