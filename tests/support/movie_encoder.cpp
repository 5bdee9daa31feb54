/*
 * Builds seeded test pictures whose 2x2 cells have at most two colours, turns every cell into a
 * codebook entry, spreads the entries over three codebooks, and writes each coded block through a
 * Format124FrameWriter. MovieEncoder keeps the previous picture and the codebook depths between
 * EncodeFrame calls, so one encoder must be given a movie's frames in order. ExpectedDoubleScreen
 * places a picture's listed pixels where a double-size decode draws them.
 */
#include "tests/support/movie_encoder.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "movie/decode_double.h"
#include "tests/support/movie_normal_screen.h"

namespace {

// A linear congruential step. It returns bits 16 to 30 of the new seed, a value from 0 to 32767.
uint32_t NextRandom(uint32_t* seed) {
  *seed = *seed * 1103515245u + 12345u;
  return (*seed >> 16) & 0x7FFF;
}

void FillCell(MoviePicture* p, int32_t x, int32_t y, uint32_t* seed) {
  // Colour 1 comes from this eight-entry palette, and colour 2 is any 15-bit value.
  static const uint16_t kPalette[] = {0x0000, 0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x0010, 0x0020, 0x4210};
  const uint16_t c1 = kPalette[NextRandom(seed) % 8];
  const uint16_t c2 = uint16_t(NextRandom(seed) & 0x7FFF);
  // One time in four the pattern is 0. Otherwise a fourth draw picks 0 to 15, which can still be 0
  // or 15. A cell therefore consumes three or four draws.
  const uint32_t pattern = NextRandom(seed) % 4 == 0 ? 0 : NextRandom(seed) % 16;
  for (int i = 0; i < 4; ++i) {
    // Bit i of the pattern picks the pixel: 0 is top left, 1 top right, 2 bottom left, 3 bottom
    // right.
    const int32_t px = x + (i & 1), py = y + (i >> 1);
    p->pixels[size_t(py) * size_t(p->width) + size_t(px)] = (pattern >> i) & 1 ? c2 : c1;
  }
}

using Cell = std::array<uint16_t, 4>;

Cell CellAt(const MoviePicture& p, uint32_t block_x, uint32_t block_y, uint32_t k) {
  // Blocks are 8x8 with 16 cells in raster order, four across. For example, k = 6 gives x =
  // block_x*8 + 4 and y = block_y*8 + 2.
  const int32_t x = int32_t(block_x * 8 + 2 * (k & 3));
  const int32_t y = int32_t(block_y * 8 + 2 * (k >> 2));
  return {p.At(x, y), p.At(x + 1, y), p.At(x, y + 1), p.At(x + 1, y + 1)};
}

// The entry that expands to `px` under `rule`. Flat cells use pattern 0 or 15
// with a second colour that must not show, so a decoder with the other rule
// for those patterns draws the wrong picture.
MovieEntry EntryFor(const Cell& px, PatternRule rule) {
  const uint16_t a = px[0];
  int other = -1;
  for (int i = 1; i < 4; ++i) {
    if (px[i] != a) {
      other = i;
      break;
    }
  }
  MovieEntry e;
  if (other < 0) {
    // XOR with a nonzero constant always gives a colour other than a.
    const uint16_t junk = uint16_t(a ^ 0x2AAA);
    // Bit 3 of the colour chooses pattern 0 or 15, so flat cells use both patterns.
    const bool use_zero = (a >> 3) & 1;
    // Under the double-size rule, pattern 0 shows colour 2 and pattern 15 shows colour 1. Under
    // the plain rule it is the reverse. This is true exactly when a must go in colour 2.
    const bool colour2_shows = (rule == PatternRule::kDoubleSize) == use_zero;
    e.pattern = use_zero ? 0 : 15;
    e.colour1 = colour2_shows ? junk : a;
    e.colour2 = colour2_shows ? a : junk;
  } else {
    const uint16_t b = px[size_t(other)];
    // Bit 1 of a^b decides the colour order, so both orders occur. Pattern bits then mark the
    // pixels equal to colour 2.
    const bool swap = ((a ^ b) >> 1) & 1;
    e.colour1 = swap ? b : a;
    e.colour2 = swap ? a : b;
    for (int i = 0; i < 4; ++i) {
      if (px[size_t(i)] != a && px[size_t(i)] != b) throw std::invalid_argument("cell of three colours");
      if (px[size_t(i)] == e.colour2) e.pattern = uint8_t(e.pattern | (1u << i));
    }
  }
  // This self-check runs the same expansion a decoder with `rule` would.
  if (ExpandMovieEntry(e, rule) != px) throw std::logic_error("entry does not expand to its cell");
  return e;
}

// Pattern goes in bits 32 and up, colour 1 in bits 16 to 31 and colour 2 in bits 0 to 15, so equal
// keys mean equal entries.
uint64_t Key(const MovieEntry& e) { return uint64_t(e.pattern) << 32 | uint64_t(e.colour1) << 16 | e.colour2; }

bool SameRef(const MovieRef& a, const MovieRef& b) { return a.choice == b.choice && a.index == b.index; }

void CodeBlock(Format124FrameWriter* w, const std::array<MovieRef, 16>& refs, BlockCoding coding, bool positioned_flag,
               uint32_t block_number) {
  if (coding == BlockCoding::kCycle) {
    static const BlockCoding kOrder[] = {BlockCoding::kEveryCell, BlockCoding::kFill, BlockCoding::kPositioned,
                                         BlockCoding::kMixed};
    // Cycling depends only on the block number, so the choice does not depend on which other
    // blocks are coded.
    coding = kOrder[block_number % 4];
  }
  // A positioned list needs the frame flag. Without it the block falls back to one reference per
  // sub-block.
  if (coding == BlockCoding::kPositioned && !positioned_flag) coding = BlockCoding::kEveryCell;
  switch (coding) {
    case BlockCoding::kEveryCell: {
      w->Stage1None();
      // With q = 15, Stage2Mask writes no mask nibbles. All 16 references follow in raster order.
      w->Stage2Mask(15, 0, std::vector<MovieRef>(refs.begin(), refs.end()));
      break;
    }
    case BlockCoding::kFill: {
      std::vector<std::pair<MovieRef, uint16_t>> pairs;
      for (uint32_t k = 0; k < 16; ++k) {
        // Equal references share one pair whose mask ORs their bits, mapped through
        // kMaskBitToRaster. Pairs keep the order of first appearance.
        const uint16_t bit = uint16_t(1u << kMaskBitToRaster[k]);
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return SameRef(p.first, refs[k]); });
        if (it == pairs.end()) pairs.push_back({refs[k], bit});
        else it->second = uint16_t(it->second | bit);
      }
      w->Stage1(pairs);
      // Odd blocks end stage 2 with Stage2Positioned({}), which writes two 1 bits, or with the
      // single bit of Stage2None.
      if (block_number % 2 == 0) w->Stage2Mask(0, 0xFFFF, {});   // covered ^ 0xFFFF = 0: nothing more
      else if (positioned_flag) w->Stage2Positioned({});
      else w->Stage2None();
      break;
    }
    case BlockCoding::kPositioned: {
      std::vector<std::pair<MovieRef, uint8_t>> list;
      // Sub-block 0 first gets refs[15]. The list is written from 15 down to 0, so the correct
      // refs[0] comes last and is drawn over it.
      list.push_back({refs[15], 0});   // drawn over again below
      for (int k = 15; k >= 0; --k) list.push_back({refs[size_t(k)], uint8_t(k)});
      w->Stage1None();
      w->Stage2Positioned(list);
      break;
    }
    default: {   // kMixed
      // The strict > keeps the earliest of tied references. best_count is always at least 1, since
      // every reference matches itself.
      size_t best = 0, best_count = 0;
      for (size_t k = 0; k < 16; ++k) {
        size_t n = 0;
        for (size_t m = 0; m < 16; ++m) n += SameRef(refs[k], refs[m]);
        if (n > best_count) {
          best = k;
          best_count = n;
        }
      }
      uint16_t differ = 0;
      std::vector<MovieRef> later;
      for (uint32_t k = 0; k < 16; ++k) {
        if (!SameRef(refs[k], refs[best])) {
          differ = uint16_t(differ | (1u << kMaskBitToRaster[k]));
          later.push_back(refs[k]);
        }
      }
      // Sub-blocks whose reference equals the best one are set in mask. differ holds the rest,
      // whose references go in `later` in raster order.
      const uint16_t mask = uint16_t(0xFFFF ^ differ);
      uint8_t q = 0;
      for (uint32_t quarter = 0; quarter < 4; ++quarter) {
        // A q bit is set for each quarter whose nibble is all ones, meaning every sub-block in it
        // matches the best reference. Those nibbles are then left out of the stream.
        if (((mask >> (4 * quarter)) & 0xF) == 0xF) q = uint8_t(q | (1u << quarter));
      }
      w->Stage1({{refs[best], 0xFFFF}});
      w->Stage2Mask(q, mask, later);
      break;
    }
  }
}

}   // namespace

MoviePicture MakeTwoColourPicture(int32_t width, int32_t height, uint32_t seed) {
  MoviePicture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(size_t(width) * size_t(height), 0);
  // An odd last row or column stays 0, since only whole 2x2 cells are filled.
  for (int32_t y = 0; y + 1 < height; y += 2) {
    for (int32_t x = 0; x + 1 < width; x += 2) FillCell(&p, x, y, &seed);
  }
  return p;
}

MoviePicture ChangeBlocks(const MoviePicture& picture, const std::vector<uint32_t>& blocks, uint32_t seed) {
  MoviePicture p = picture;
  // Block numbers run row by row, `across` blocks per row of 8 pixels.
  const uint32_t across = uint32_t(p.width) / 8;
  for (uint32_t b : blocks) {
    const int32_t bx = int32_t(b % across) * 8, by = int32_t(b / across) * 8;
    // Keep changing until the block really differs.
    for (int attempt = 0; attempt < 8; ++attempt) {
      for (int32_t y = 0; y < 8; y += 2) {
        for (int32_t x = 0; x < 8; x += 2) FillCell(&p, bx + x, by + y, &seed);
      }
      bool differs = false;
      for (int32_t y = 0; y < 8 && !differs; ++y) {
        for (int32_t x = 0; x < 8; ++x) differs |= p.At(bx + x, by + y) != picture.At(bx + x, by + y);
      }
      if (differs) break;
    }
  }
  return p;
}

MovieEncoder::MovieEncoder(int32_t width, int32_t height, MovieEncoderOptions options)
    : width_(width), height_(height), across_(uint32_t(width) / 8), down_(uint32_t(height) / 8), options_(options) {}

std::vector<uint8_t> MovieEncoder::EncodeFrame(const MoviePicture& picture) {
  // Width and height are truncated to whole 8-pixel blocks. Pixels past them are never coded.
  const uint32_t count = across_ * down_;
  // Which blocks this frame codes.
  std::vector<uint32_t> wanted;
  for (uint32_t b = 0; b < count; ++b) {
    bool code = true;
    // Skipping applies only once a picture of this width has been stored. On the first frame
    // previous_ has width 0, so every block is coded.
    if (options_.skip_unchanged && previous_.width == width_) {
      code = false;
      for (uint32_t k = 0; k < 16 && !code; ++k) {
        code = CellAt(picture, b % across_, b / across_, k) != CellAt(previous_, b % across_, b / across_, k);
      }
    }
    if (code) wanted.push_back(b);
  }
  // Gaps longer than the longest advance get an unchanged block coded again.
  std::vector<uint32_t> coded;
  int64_t last = -1;
  // count acts as a sentinel that closes the last gap. It is not coded itself.
  wanted.push_back(count);
  for (uint32_t t : wanted) {
    // Advance cannot skip more than 4230 blocks. For wanted {0, 5000}, block 4231 is coded as a
    // filler, leaving a gap of 768.
    while (int64_t(t) - (last + 1) > 4230) {
      last = last + 1 + 4230;
      coded.push_back(uint32_t(last));
    }
    if (t != count) coded.push_back(t);
    last = t;
  }
  blocks_coded_ = uint32_t(coded.size());

  std::vector<std::array<MovieEntry, 16>> cells(coded.size());
  std::map<uint64_t, uint32_t> frequency;
  for (size_t n = 0; n < coded.size(); ++n) {
    for (uint32_t k = 0; k < 16; ++k) {
      cells[n][k] = EntryFor(CellAt(picture, coded[n] % across_, coded[n] / across_, k), options_.rule);
      ++frequency[Key(cells[n][k])];
    }
  }

  // Codebook 2 is updated in every frame.
  uint32_t flags = 0x800000 | 0x10 | kFrameUpdateCodebook2;
  if (options_.positioned_flag) flags |= kFramePositionedList;
  std::vector<MovieEntry> book0, book1, book2;
  std::map<uint64_t, uint32_t> in_book0, in_book2;
  std::vector<std::array<MovieRef, 16>> refs(coded.size());
  // Pads unused slots of codebooks 0 and 1.
  const MovieEntry dummy{5, 0x1234, 0x4321};
  if (options_.books == CodebookUse::kAllThree) {
    flags |= kFrameUpdateCodebook0 | kFrameUpdateCodebook1;
    std::vector<std::pair<uint32_t, uint64_t>> ranked;
    for (const auto& [key, n] : frequency) ranked.push_back({n, key});
    // Keys are ranked by how often they occur, highest first. stable_sort keeps key order among
    // ties.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Only every third ranked entry (ranks 0, 3, 6, ...) goes into codebook 0, at most 16 of them.
    // Common entries are left for codebooks 1 and 2 too.
    for (size_t r = 0; r < ranked.size() && book0.size() < 16; r += 3) {
      in_book0[ranked[r].second] = uint32_t(book0.size());
      book0.push_back({uint8_t(ranked[r].second >> 32), uint16_t(ranked[r].second >> 16), uint16_t(ranked[r].second)});
    }
    book0.resize(16, dummy);
    // Codebook 1 holds two entries for every block of the picture. A block's group starts at block
    // number × 2.
    book1.assign(size_t(count) * 2, dummy);
  }
  for (size_t n = 0; n < coded.size(); ++n) {
    uint32_t group_used = 0;
    for (uint32_t k = 0; k < 16; ++k) {
      const MovieEntry& e = cells[n][k];
      const uint64_t key = Key(e);
      MovieRef& ref = refs[n][k];
      if (options_.books == CodebookUse::kAllThree) {
        // Lookup order is codebook 0, then the block's group, then a free slot in the group (two
        // at most). Anything else goes to codebook 2.
        if (auto it = in_book0.find(key); it != in_book0.end()) {
          ref = {1, it->second};
          continue;
        }
        const size_t group = size_t(coded[n]) * 2;
        bool found = false;
        // Group entries are only added when no match exists, so at most one of them can match.
        for (uint32_t g = 0; g < group_used; ++g) {
          if (Key(book1[group + g]) == key) {
            ref = {0, g};
            found = true;
          }
        }
        if (found) continue;
        if (group_used < 2) {
          book1[group + group_used] = e;
          ref = {0, group_used++};
          continue;
        }
      }
      // try_emplace stores each distinct entry in codebook 2 only once.
      auto [it, added] = in_book2.try_emplace(key, uint32_t(book2.size()));
      if (added) book2.push_back(e);
      ref = {2, it->second};
    }
  }

  // The depths carry over from the previous frame, so references can be written before this frame
  // changes a depth.
  Format124FrameWriter w(flags, depths_);
  // Depth 4 means 16 entries in codebook 0. Depth 1 gives codebook 1 its two entries per block.
  if (flags & kFrameUpdateCodebook0) w.UpdateCodebook0(4, book0);
  if (flags & kFrameUpdateCodebook1) w.UpdateCodebook1(1, book1);
  w.UpdateCodebook2(book2);
  last = -1;
  for (size_t n = 0; n < coded.size(); ++n) {
    // The skip is the number of blocks between the previous coded block and this one. For the
    // first coded block it equals its block number.
    w.Advance(uint32_t(int64_t(coded[n]) - last - 1));
    CodeBlock(&w, refs[n], options_.coding, options_.positioned_flag, coded[n]);
    last = coded[n];
  }
  // The sentinel keeps this final skip at 4230 or less.
  w.Advance(uint32_t(int64_t(count) - last - 1));   // on to the end of the list
  // The depths and picture are kept for the next frame's references and unchanged-block test.
  depths_ = w.depths();
  previous_ = picture;
  return w.Finish();
}

std::vector<uint8_t> ExpectedDoubleScreen(const MoviePicture& picture, const BlockList& list, bool rgb565,
                                          std::vector<uint8_t> screen) {
  ForEachListedPixel(picture, list, rgb565, [&](size_t entry, uint32_t x, uint32_t y, uint16_t px) {
    // Each movie pixel becomes two screen pixels of two bytes each, low byte first. Every two
    // movie rows advance one block row step, and odd rows go to the second-line offset.
    const size_t at = entry + (y / 2) * kDoubleBlockRowStep + (y % 2) * kDoubleSecondLine + x * 4;
    for (size_t i = 0; i < 2; ++i) {
      screen[at + 2 * i] = uint8_t(px);
      screen[at + 2 * i + 1] = uint8_t(px >> 8);
    }
  });
  return screen;
}
