/*
 * Tests the format-124 stream primitives one layer at a time. The layers are the little-endian bit
 * reader and its overrun flag, the block-index advance code, the three-choice codebook reference,
 * and the two-stage block syntax. The last is the frame start, which applies codebook updates and
 * refuses any too large for their codebook. Streams are built with MovieBitWriter or
 * Format124FrameWriter and read from exact heap copies, so reads past the data show under the
 * address sanitizer. Tagged codebooks report each drawn entry's codebook and index, and a
 * recording builder captures each entry's raw fields.
 */
#include "movie/format124/format124_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/movie_writer.h"

namespace {

// A heap copy of exactly the stream's bytes, so a read past the end shows
// under the address sanitizer.
struct ExactBytes {
  // Allocates at least one byte so an empty stream still has a valid pointer, while size stays 0
  // so the reader sees no data.
  explicit ExactBytes(const std::vector<uint8_t>& bytes) : size(bytes.size()), data(new uint8_t[size == 0 ? 1 : size]) {
    std::copy(bytes.begin(), bytes.end(), data.get());
  }
  size_t size;
  std::unique_ptr<uint8_t[]> data;
};

struct Field {
  uint32_t value;
  uint32_t bits;
};

TEST(BitReader, ReadsFieldsAcrossWordBoundariesLowestBitFirst) {
  // Widths chosen so fields start at every bit position of a word and run over its end.
  std::vector<Field> fields;
  // A fixed-seed linear congruential generator, so the 400 fields are the same on every run.
  uint32_t seed = 7;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t bits = (seed >> 8) % 33;
    // Widths run from 0 to 32. A 32-bit field takes the whole seed, because 1u << 32 cannot be
    // used as a mask.
    const uint32_t value = bits == 32 ? seed : seed & ((1u << bits) - 1);
    fields.push_back({value, bits});
  }
  MovieBitWriter w;
  for (const Field& f : fields) w.Put(f.value, f.bits);
  const std::vector<uint8_t> bytes = w.Bytes();
  // The writer pads its output to whole 32-bit words.
  ASSERT_EQ(bytes.size() % 4, 0u);
  ExactBytes exact(bytes);
  BitReader r;
  BitReaderStart(&r, exact.data.get(), exact.size);
  uint64_t position = 0;
  for (const Field& f : fields) {
    ASSERT_EQ(ReadBits(&r, f.bits), f.value) << "at bit " << position;
    position += f.bits;
    // The position must follow the running sum of widths, zero-width reads included.
    ASSERT_EQ(BitReaderPosition(r), position);
  }
  EXPECT_FALSE(r.overrun);
}

TEST(BitReader, MatchesLittleEndianWordLayout) {
  // Word 0 = 0x80000001, word 1 = 0x00000003: bit 0 is 1, bit 31 is 1, a
  // 3-bit field at bit 31 takes bit 31 of word 0 and bits 0-1 of word 1.
  const std::vector<uint8_t> bytes = {0x01, 0x00, 0x00, 0x80, 0x03, 0x00, 0x00, 0x00};
  BitReader r;
  BitReaderStart(&r, bytes.data(), bytes.size());
  EXPECT_EQ(ReadBits(&r, 1), 1u);
  EXPECT_EQ(ReadBits(&r, 30), 0u);
  EXPECT_EQ(ReadBits(&r, 3), 0b111u);
  EXPECT_EQ(BitReaderPosition(r), 34u);
}

TEST(BitReader, StopsAtTheEndOfTheData) {
  // Sizes that are not multiples of 4 check that the last bytes are read without loading past the
  // data.
  for (size_t size : {0u, 1u, 3u, 4u, 7u, 9u, 17u}) {
    std::vector<uint8_t> bytes(size, 0xFF);
    ExactBytes exact(bytes);
    BitReader r;
    BitReaderStart(&r, exact.data.get(), exact.size);
    // Reading exactly to the end is fine.
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(ReadBits(&r, 8), 0xFFu);
    EXPECT_FALSE(r.overrun);
    // A zero-width read exactly at the end is not an overrun.
    EXPECT_EQ(ReadBits(&r, 0), 0u);
    EXPECT_FALSE(r.overrun);
    // One bit more is an overrun, and every later read gives 0.
    EXPECT_EQ(ReadBits(&r, 1), 0u);
    EXPECT_TRUE(r.overrun);
    EXPECT_EQ(ReadBits(&r, 20), 0u);
    EXPECT_TRUE(r.overrun);
  }
}

TEST(BitReader, PartialFieldAtTheEndIsAnOverrun) {
  const std::vector<uint8_t> bytes = {0xAB, 0xCD};
  ExactBytes exact(bytes);
  BitReader r;
  BitReaderStart(&r, exact.data.get(), exact.size);
  // Lowest bit first, the bytes form 0xCDAB, and its low 10 bits are 0x1AB.
  EXPECT_EQ(ReadBits(&r, 10), 0x1ABu);
  EXPECT_EQ(ReadBits(&r, 7), 0u);   // only 6 bits are left
  EXPECT_TRUE(r.overrun);
}

TEST(AdvanceCode, MovesTheBlockIndexBySkipAndBase) {
  // skip 0 to 4230 in the shortest code; the first block of a frame has base 0,
  // later ones base 1.
  const uint32_t skips[] = {0, 1, 6, 7, 8, 133, 134, 135, 1000, 4230};
  for (uint32_t base : {0u, 1u}) {
    for (uint32_t skip : skips) {
      Format124FrameWriter w(0x800000);
      w.Advance(skip);
      const std::vector<uint8_t> bytes = w.bits().Bytes();
      const uint64_t code_bits = w.bits().bit_count();
      BlockLoopState s;
      BlockLoopStart(&s, bytes.data(), bytes.size());
      // Starting at 10 shows the code adds to the index. The result is 10 + base + skip, and the
      // base becomes 1 for the frame's next advance.
      s.block_index = 10;
      s.advance_base = base;
      ASSERT_TRUE(ReadAdvance(&s));
      EXPECT_EQ(s.block_index, 10 + base + skip) << "skip " << skip;
      EXPECT_EQ(s.advance_base, 1u);
      // The read takes exactly the bits the writer wrote, no more.
      EXPECT_EQ(BitReaderPosition(s.reader), code_bits);
    }
  }
}

TEST(AdvanceCode, LongestCodeReachesBlock4230Or4231) {
  // bit 1, v = 7, w = 127, x = 4095
  MovieBitWriter w;
  w.Put(1, 1);
  w.Put(7, 3);
  w.Put(127, 7);
  w.Put(4095, 12);
  w.Put(1, 1);
  w.Put(7, 3);
  w.Put(127, 7);
  w.Put(4095, 12);
  const std::vector<uint8_t> bytes = w.Bytes();
  BlockLoopState s;
  BlockLoopStart(&s, bytes.data(), bytes.size());
  // The first advance has base 0 and reaches 4230. The second, now with base 1, adds 4231.
  ASSERT_TRUE(ReadAdvance(&s));
  EXPECT_EQ(s.block_index, 4230u);
  ASSERT_TRUE(ReadAdvance(&s));
  EXPECT_EQ(s.block_index, 4230u + 4231u);
}

// Codebooks whose entries say where they are: codebook b, entry i has
// pixel 0 = b, pixel 1 = i.
struct TaggedCodebooks {
  TaggedCodebooks() {
    for (int b = 0; b < 3; ++b) {
      for (uint32_t i = 0; i < store.books[b].size(); ++i) {
        store.books[b][i] = {{uint16_t(b), uint16_t(i), 0, 0}};
      }
    }
  }
  // Fills the context from the tagged books and the given depths. PrepareReferenceSteps is called
  // last, once flags, block count, codebook pointers and depths are all in place.
  FrameContext Frame(uint32_t flags, uint32_t blocks, uint8_t d0, uint8_t d1, uint8_t d2) {
    FrameContext f;
    f.flags = flags;
    f.block_count = blocks;
    for (int b = 0; b < 3; ++b) f.codebook[b] = store.books[b].data();
    f.depth[0] = d0;
    f.depth[1] = d1;
    f.depth[2] = d2;
    PrepareReferenceSteps(&f);
    return f;
  }
  MovieCodebooks store;
};

// One drawn sub-block: its raster cell number, plus the tagged codebook and index of the entry
// drawn there.
struct Drawn {
  uint32_t raster;
  uint16_t book;
  uint16_t index;
  bool operator==(const Drawn&) const = default;
};

TEST(Reference, ChoiceRuleAndCodebookOfEachChoice) {
  // From every choice to every choice; choice 0 = codebook 1 group of the
  // block, 1 = codebook 0, 2 = codebook 2.
  TaggedCodebooks books;
  // Depths 3, 2 and 5 for codebooks 0, 1 and 2. The writer gets the same depths so that the index
  // field widths match.
  FrameContext f = books.Frame(0x800000, 8, 3, 2, 5);
  Format124FrameWriter w(0x800000, {3, 2, 5});
  const MovieRef sequence[] = {{0, 1}, {0, 3}, {1, 7}, {1, 0}, {2, 31}, {2, 4}, {0, 2}, {2, 9}, {1, 5}, {0, 0}};
  for (const MovieRef& ref : sequence) w.Reference(ref);
  const std::vector<uint8_t> bytes = w.bits().Bytes();
  BlockLoopState s;
  BlockLoopStart(&s, bytes.data(), bytes.size());
  s.block_index = 5;   // codebook 1 group of block 5 starts at entry 5 x 2^2
  for (const MovieRef& ref : sequence) {
    const CodebookEntry* e = ReadReference(&s, f);
    const uint16_t book = ref.choice == 0 ? 1 : ref.choice == 1 ? 0 : 2;
    // Choice 0 indexes within the block's codebook-1 group. Block 5 at depth 2 starts at 5 x 4 =
    // 20, so {0, 3} reads entry 23.
    const uint32_t index = ref.choice == 0 ? 5 * 4 + ref.index : ref.index;
    EXPECT_EQ(e->pixel[0], book);
    EXPECT_EQ(e->pixel[1], index);
    EXPECT_EQ(s.choice, ref.choice);
  }
  // The references end exactly where the writer stopped.
  EXPECT_EQ(BitReaderPosition(s.reader), w.bits().bit_count());
}

TEST(Reference, DepthZeroReadsNoIndexBits) {
  TaggedCodebooks books;
  FrameContext f = books.Frame(0x800000, 4, 0, 0, 0);
  MovieBitWriter w;
  w.Put(0, 1);   // keep choice 0: codebook 1, no index bits
  w.Put(1, 1);   // change: c = 0 -> choice 1, codebook 0, no index bits
  w.Put(0, 1);
  w.Put(1, 1);   // change: c = 1 -> (1 + 1 + 1) mod 3 = 0
  w.Put(1, 1);
  const std::vector<uint8_t> bytes = w.Bytes();
  BlockLoopState s;
  BlockLoopStart(&s, bytes.data(), bytes.size());
  s.block_index = 3;
  EXPECT_EQ(ReadReference(&s, f)->pixel[1], 3u);   // group of block 3, entry 0
  EXPECT_EQ(ReadReference(&s, f)->pixel[0], 0u);
  EXPECT_EQ(ReadReference(&s, f)->pixel[0], 1u);
  // Five bits in all: one for the keep and two for each change, with no index bits at depth 0.
  EXPECT_EQ(BitReaderPosition(s.reader), 5u);
}

// Decodes one block and records what it draws.
std::vector<Drawn> DecodeOne(const std::vector<uint8_t>& bytes, const FrameContext& f, uint64_t* bits_used,
                             bool* ok = nullptr) {
  // Records each drawn sub-block and reports the bits used, so tests can check that the block ends
  // exactly where the writer stopped.
  BlockLoopState s;
  BlockLoopStart(&s, bytes.data(), bytes.size());
  std::vector<Drawn> drawn;
  const bool result = DecodeBlockSyntax(&s, f, [&](uint32_t k, const CodebookEntry& e) {
    drawn.push_back({k, e.pixel[0], e.pixel[1]});
  });
  if (ok != nullptr) *ok = result;
  *bits_used = BitReaderPosition(s.reader);
  return drawn;
}

TEST(BlockSyntax, Stage1PairsDrawTheirMasksInMaskBitOrder) {
  TaggedCodebooks books;
  // One block, with depths 4, 0 and 4.
  const FrameContext f = books.Frame(0x800000, 1, 4, 0, 4);
  Format124FrameWriter w(0x800000, {4, 0, 4});
  // Mask bits 0-3 are the top-left quarter (raster 0, 1, 4, 5); bit 12 is
  // the bottom-right quarter's first cell (raster 10).
  w.Stage1({{{1, 3}, 0x000F}, {{2, 9}, 0x1000}, {{1, 6}, 0x0001}});
  w.Stage2None();
  const std::vector<uint8_t> bytes = w.bits().Bytes();
  uint64_t used = 0;
  const std::vector<Drawn> drawn = DecodeOne(bytes, f, &used);
  // Each pair draws its mask bits in bit order, mapped to raster cells, and a later pair may
  // redraw a cell. Here the last pair draws cell 0 again with entry 6.
  const std::vector<Drawn> expected = {{0, 0, 3}, {1, 0, 3}, {4, 0, 3}, {5, 0, 3}, {10, 2, 9}, {0, 0, 6}};
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(used, w.bits().bit_count());
}

TEST(BlockSyntax, Stage2WithQ15AndNoStage1ReadsOneReferencePerSubBlock) {
  TaggedCodebooks books;
  const FrameContext f = books.Frame(0x800000, 1, 4, 0, 0);
  Format124FrameWriter w(0x800000, {4, 0, 0});
  std::vector<MovieRef> refs;
  for (uint32_t k = 0; k < 16; ++k) refs.push_back({1, k});
  w.Stage1None();
  // q = 15 leaves out no quarter, so no nibbles are written and every sub-block is covered. With
  // no stage 1, each sub-block gets its own reference, drawn in raster order.
  w.Stage2Mask(15, 0, refs);
  const std::vector<uint8_t> bytes = w.bits().Bytes();
  uint64_t used = 0;
  const std::vector<Drawn> drawn = DecodeOne(bytes, f, &used);
  ASSERT_EQ(drawn.size(), 16u);
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(drawn[k], (Drawn{k, 0, uint16_t(k)}));
  EXPECT_EQ(used, w.bits().bit_count());
}

TEST(BlockSyntax, Stage2WithQ0ClearingAFullStage1ReadsNothingMore) {
  TaggedCodebooks books;
  const FrameContext f = books.Frame(0x800000, 1, 2, 0, 0);
  Format124FrameWriter w(0x800000, {2, 0, 0});
  w.Stage1({{{1, 2}, 0xFFFF}});
  // q = 0 writes all four nibbles, and 0xFFFF XORed with stage 1's full cover leaves nothing
  // covered, so no reference follows.
  w.Stage2Mask(0, 0xFFFF, {});
  w.bits().Put(0x5A5A, 16);   // what follows belongs to the next block
  const std::vector<uint8_t> bytes = w.bits().Bytes();
  uint64_t used = 0;
  const std::vector<Drawn> drawn = DecodeOne(bytes, f, &used);
  EXPECT_EQ(drawn.size(), 16u);
  // The 16 trailing bits are not read, so the next block would start in the right place.
  EXPECT_EQ(used, w.bits().bit_count() - 16);
}

TEST(BlockSyntax, Stage2QuarterSelectorReadsTheOtherQuartersNibbles) {
  // For each q the stream holds 4 bits for every quarter q leaves out; the
  // covered mask after stage 1 (top-left quarter) is XORed with the mask.
  TaggedCodebooks books;
  const FrameContext f = books.Frame(0x800000, 1, 5, 0, 0);
  for (uint8_t q = 0; q < 16; ++q) {
    const uint16_t written = 0x9C35;   // nibbles for the quarters q leaves out
    uint16_t mask = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
      // A quarter whose bit is set in q gets nibble 0xF, and any other quarter gets the written
      // nibble. For example, q = 1 gives mask 0x9C3F and covered = 0x9C30.
      const uint16_t nibble = (q >> quarter) & 1 ? 0xF : (written >> (4 * quarter)) & 0xF;
      mask = uint16_t(mask | nibble << (4 * quarter));
    }
    const uint16_t covered = uint16_t(0x000F ^ mask);
    std::vector<MovieRef> refs;
    std::vector<Drawn> expected;
    // Stage 1's pair first draws entry 0 on raster cells 0, 1, 4 and 5.
    for (int i = 0; i < 4; ++i) expected.push_back({kMaskBitToRaster[i], 0, 0});
    for (uint32_t k = 0; k < 16; ++k) {
      // covered is in mask-bit order. Raster cell k is drawn when mask bit kMaskBitToRaster[k] is
      // set, which holds because the table is its own inverse.
      if ((covered >> kMaskBitToRaster[k]) & 1) {
        refs.push_back({1, 10 + k});
        expected.push_back({k, 0, uint16_t(10 + k)});
      }
    }
    Format124FrameWriter w(0x800000, {5, 0, 0});
    w.Stage1({{{1, 0}, 0x000F}});
    w.Stage2Mask(q, written, refs);
    const std::vector<uint8_t> bytes = w.bits().Bytes();
    uint64_t used = 0;
    EXPECT_EQ(DecodeOne(bytes, f, &used), expected) << "q " << int(q);
    EXPECT_EQ(used, w.bits().bit_count()) << "q " << int(q);
  }
}

TEST(BlockSyntax, PositionedListOnlyWithItsFrameFlag) {
  TaggedCodebooks books;
  Format124FrameWriter w(0x800000 | kFramePositionedList, {3, 0, 0});
  w.Stage1None();
  // Each reference carries its own raster cell and is drawn there, in list order, repeats
  // included.
  w.Stage2Positioned({{{1, 4}, 9}, {{1, 5}, 9}, {{1, 6}, 0}});
  const std::vector<uint8_t> bytes = w.bits().Bytes();
  uint64_t used = 0;
  const std::vector<Drawn> expected = {{9, 0, 4}, {9, 0, 5}, {0, 0, 6}};
  EXPECT_EQ(DecodeOne(bytes, books.Frame(0x800000 | kFramePositionedList, 1, 3, 0, 0), &used), expected);
  EXPECT_EQ(used, w.bits().bit_count());
  // Without the flag the stage-2 bit 1 ends the block.
  EXPECT_TRUE(DecodeOne(bytes, books.Frame(0x800000, 1, 3, 0, 0), &used).empty());
  // Only stage 1's bit and the stage-2 bit that ends the block are read.
  EXPECT_EQ(used, 2u);
}

TEST(BlockSyntax, StreamEndingInsideABlockStopsWithoutDrawingFromIt) {
  TaggedCodebooks books;
  const FrameContext f = books.Frame(0x800000 | kFramePositionedList, 1, 4, 0, 0);
  Format124FrameWriter w(f.flags, {4, 0, 0});
  w.Stage1None();
  std::vector<std::pair<MovieRef, uint8_t>> list;
  for (uint8_t k = 0; k < 16; ++k) list.push_back({{1, k}, k});
  w.Stage2Positioned(list);
  const std::vector<uint8_t> full = w.bits().Bytes();
  // The bytes that hold the block's last bit. Every shorter cut must fail.
  const size_t needed = size_t((w.bits().bit_count() + 7) / 8);
  for (size_t cut = 0; cut < needed; ++cut) {
    ExactBytes exact(std::vector<uint8_t>(full.begin(), full.begin() + long(cut)));
    BlockLoopState s;
    BlockLoopStart(&s, exact.data.get(), exact.size);
    size_t drawn = 0;
    const bool ok = DecodeBlockSyntax(&s, f, [&](uint32_t k, const CodebookEntry& e) {
      EXPECT_EQ(e.pixel[1], k);   // only whole references are drawn
      ++drawn;
    });
    EXPECT_FALSE(ok) << "cut " << cut;
    // At least the last reference is lost at every cut.
    EXPECT_LT(drawn, 16u);
  }
}

TEST(BlockSyntax, EndlessStage1PairsEndWithTheStream) {
  // A damaged stream of pairs that never sets the last-pair bit.
  TaggedCodebooks books;
  const FrameContext f = books.Frame(0x800000, 1, 0, 0, 0);
  // With all-zero data the pairs never end, so only the overrun at the end of the data can stop
  // the loop.
  const std::vector<uint8_t> zeros(4096, 0);
  BlockLoopState s;
  BlockLoopStart(&s, zeros.data(), zeros.size());
  EXPECT_FALSE(DecodeBlockSyntax(&s, f, [](uint32_t, const CodebookEntry&) {}));
  EXPECT_TRUE(s.reader.overrun);
}

// --- Frame start ---------------------------------------------------------

struct RawEntry {
  uint32_t pattern, colour1, colour2;
};

// Logs each entry's raw fields and packs them into the entry as colour1, colour2, pattern and
// 0x5555. Tests can then see exactly what reached each codebook slot.
struct RecordingBuild {
  std::vector<RawEntry>* seen;
  CodebookEntry operator()(uint32_t p, uint32_t c1, uint32_t c2) const {
    seen->push_back({p, c1, c2});
    return {{uint16_t(c1), uint16_t(c2), uint16_t(p), 0x5555}};
  }
};

// The first four bytes are the little-endian frame flags, and the stream starts after the 8-byte
// header. StartFrame reads any updates from that stream into books.
FrameStart Start(const std::vector<uint8_t>& frame, MovieCodebooks* books, uint32_t blocks, std::vector<RawEntry>* seen,
                 FrameContext* f, uint64_t* bits_used = nullptr) {
  ExactBytes exact(std::vector<uint8_t>(frame.begin() + 8, frame.end()));
  const uint32_t flags =
      uint32_t(frame[0]) | uint32_t(frame[1]) << 8 | uint32_t(frame[2]) << 16 | uint32_t(frame[3]) << 24;
  BitReader r;
  BitReaderStart(&r, exact.data.get(), exact.size);
  const FrameStart result = StartFrame(flags, &r, &books->set, blocks, RecordingBuild{seen}, f);
  if (bits_used != nullptr) *bits_used = BitReaderPosition(r);
  return result;
}

TEST(FrameStart, WithoutDrawBitsNothingIsReadOrChanged) {
  MovieCodebooks books;
  books.set.depth[0] = 2;
  const uint32_t flags = 0x114 | kFrameUpdateCodebook0 | kFrameUpdateCodebook1 | kFrameUpdateCodebook2;
  Format124FrameWriter w(flags);
  w.UpdateCodebook0(1, {{3, 1, 2}, {4, 5, 6}});
  std::vector<RawEntry> seen;
  FrameContext f;
  // Starts at 99, so the 0 expected below shows the position really was written back.
  uint64_t used = 99;
  EXPECT_EQ(Start(w.Finish(), &books, 4, &seen, &f, &used), FrameStart::kSkip);
  EXPECT_EQ(used, 0u);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(books.set.depth[0], 2);
  // Entries keep the start value 0xFFFF.
  EXPECT_EQ(books.books[0][0].pixel[0], 0xFFFF);
}

TEST(FrameStart, UpdatesFillEachCodebookFromItsStartAndStoreTheDepths) {
  MovieCodebooks books;
  const uint32_t flags = 0x800000 | kFrameUpdateCodebook0 | kFrameUpdateCodebook1 | kFrameUpdateCodebook2;
  Format124FrameWriter w(flags);
  std::vector<MovieEntry> e0 = {{0, 0x7FFF, 0x0001}, {15, 0x1234, 0x4321}};
  std::vector<MovieEntry> e1;
  // 12 entries: 3 blocks x 2^2 entries per block.
  for (uint16_t i = 0; i < 3 * 4; ++i) e1.push_back({uint8_t(i % 16), i, uint16_t(0x7000 + i)});
  std::vector<MovieEntry> e2 = {{6, 0x0ABC, 0x0DEF}, {9, 0x7FFE, 0x0000}, {1, 1, 2}};
  w.UpdateCodebook0(1, e0);
  w.UpdateCodebook1(2, e1);   // 2^2 entries per block, 3 blocks
  w.UpdateCodebook2(e2);
  std::vector<RawEntry> seen;
  FrameContext f;
  uint64_t used = 0;
  ASSERT_EQ(Start(w.Finish(), &books, 3, &seen, &f, &used), FrameStart::kDecode);
  EXPECT_EQ(used, w.bits().bit_count());
  EXPECT_EQ(books.set.depth[0], 1);
  EXPECT_EQ(books.set.depth[1], 2);
  EXPECT_EQ(books.set.depth[2], 2);   // n = 3
  ASSERT_EQ(seen.size(), e0.size() + e1.size() + e2.size());
  // Patterns and colours reach the builder as written, 0 and 15 included.
  EXPECT_EQ(seen[0].pattern, 0u);
  EXPECT_EQ(seen[0].colour1, 0x7FFFu);
  EXPECT_EQ(seen[0].colour2, 0x0001u);
  EXPECT_EQ(seen[1].pattern, 15u);
  // Entry 11 is the last of codebook 1's twelve, and pixel 0 holds its colour1, 11.
  EXPECT_EQ(books.books[1][11].pixel[0], 11);
  EXPECT_EQ(books.books[1][12].pixel[0], 0xFFFF);   // the rest is untouched
  // Pixel 1 holds colour2 of codebook 2's first entry.
  EXPECT_EQ(books.books[2][0].pixel[1], 0x0DEF);
  EXPECT_EQ(books.books[2][3].pixel[0], 0xFFFF);
  EXPECT_EQ(f.depth[1], 2);
}

// Entries are read in groups of four straight from the data while whole
// loads fit, the rest through the bit reader: every start phase, counts on
// both sides of a group and data that ends just past the last entry must
// give what reading the fields one by one gives.
TEST(CodebookEntries, GroupedReadMatchesFieldByFieldForEveryPhase) {
  struct Fields {
    CodebookEntry operator()(uint32_t pattern, uint32_t colour1, uint32_t colour2) const {
      return {{uint16_t(pattern), uint16_t(colour1), uint16_t(colour2), 0}};
    }
  };
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bits) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & ((1u << bits) - 1);
  };
  // phase shifts the start of the entries by 0 to 7 bits.
  for (uint32_t phase = 0; phase < 8; ++phase) {
    for (uint32_t count : {1u, 3u, 4u, 5u, 8u, 13u, 40u}) {
      SCOPED_TRACE(::testing::Message() << "phase " << phase << " count " << count);
      MovieBitWriter w;
      w.Put(next(8) & ((1u << phase) - 1), phase);
      std::vector<CodebookEntry> expected;
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t pattern = next(4), colour1 = next(15), colour2 = next(15);
        w.Put(pattern, 4);
        w.Put(colour1, 15);
        w.Put(colour2, 15);
        expected.push_back({{uint16_t(pattern), uint16_t(colour1), uint16_t(colour2), 0}});
      }
      std::vector<uint8_t> bytes = w.Bytes();
      // The writer's word padding is trimmed so the data ends inside the last entry's byte. For
      // example, phase 3 with count 1 is 37 bits, which fits in 5 bytes.
      bytes.resize(size_t((w.bit_count() + 7) / 8));   // nothing after the last entry's byte
      const ExactBytes data(bytes);
      BitReader r;
      BitReaderStart(&r, data.data.get(), data.size);
      ReadBits(&r, phase);
      std::vector<CodebookEntry> book(count + 1, kCodebookStartEntry);
      Fields build;
      ASSERT_TRUE(ReadCodebookEntries(&r, book.data(), count, build));
      EXPECT_EQ(BitReaderPosition(r), w.bit_count());
      for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(std::memcmp(book[i].pixel, expected[i].pixel, sizeof book[i].pixel), 0) << "entry " << i;
      }
      EXPECT_EQ(book[count].pixel[0], 0xFFFF);   // nothing past the count
      // One entry more than the data holds: the read stops.
      BitReaderStart(&r, data.data.get(), data.size);
      ReadBits(&r, phase);
      EXPECT_FALSE(ReadCodebookEntries(&r, book.data(), count + 1, build));
    }
  }
}

TEST(FrameStart, Codebook2DepthFromTheEntryCount) {
  struct Case {
    uint32_t n;
    uint8_t depth;
  };
  // Depth is the number of bits needed to index n entries, with a minimum of 1. So n = 5 needs 3,
  // 1025 needs 11, and n = 1 still gets 1.
  const Case cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {1000, 10}, {1024, 10}, {1025, 11}};
  for (const Case& c : cases) {
    MovieCodebooks books;
    Format124FrameWriter w(0x800000 | kFrameUpdateCodebook2);
    w.UpdateCodebook2(std::vector<MovieEntry>(c.n, MovieEntry{1, 2, 3}));
    std::vector<RawEntry> seen;
    FrameContext f;
    ASSERT_EQ(Start(w.Finish(), &books, 1, &seen, &f), FrameStart::kDecode);
    EXPECT_EQ(books.set.depth[2], c.depth) << "n " << c.n;
  }
  EXPECT_EQ(Codebook2Depth(0xFFFFF), 20);
}

TEST(FrameStart, Codebook2CountZeroKeepsCodebookAndDepth) {
  MovieCodebooks books;
  books.set.depth[2] = 5;
  Format124FrameWriter w(0x800000 | kFrameUpdateCodebook2, {0, 0, 5});
  w.UpdateCodebook2({});
  // One extra bit after the update, which StartFrame does not read.
  w.bits().Put(1, 1);
  std::vector<RawEntry> seen;
  FrameContext f;
  uint64_t used = 0;
  ASSERT_EQ(Start(w.Finish(), &books, 1, &seen, &f, &used), FrameStart::kDecode);
  // 20 bits, the count field alone, since an empty update reads no entries.
  EXPECT_EQ(used, 20u);
  EXPECT_EQ(books.set.depth[2], 5);
  EXPECT_TRUE(seen.empty());
}

TEST(FrameStart, UpdatesBeyondACodebooksCapacityStopTheFrameUntouched) {
  struct Case {
    const char* what;
    uint32_t flags;
    uint8_t depth;
    uint32_t count;
    uint32_t blocks;
    uint32_t scale;
  };
  // Scale multiplies each codebook's capacity. Depth 14 is refused at scale 1 but taken at scale 2
  // in the next test. 64 x 1200 = 76800 entries and 2^15 x 4800 exceed codebook 1, and counts
  // 131073 and 2^20 - 1 exceed codebook 2.
  const Case cases[] = {
      {"codebook 0 depth 14", kFrameUpdateCodebook0, 14, 0, 1, 1},
      {"codebook 0 depth 15", kFrameUpdateCodebook0, 15, 0, 1, 1},
      {"codebook 1 groups of 64 x 1200 blocks", kFrameUpdateCodebook1, 6, 0, 1200, 1},
      {"codebook 1 groups of 2^15 x 4800", kFrameUpdateCodebook1, 15, 0, 4800, 2},
      {"codebook 2 count 131073", kFrameUpdateCodebook2, 0, 131073, 1, 1},
      {"codebook 2 count 2^20 - 1", kFrameUpdateCodebook2, 0, 0xFFFFF, 1, 2},
  };
  for (const Case& c : cases) {
    MovieCodebooks books(c.scale);
    Format124FrameWriter w(0x800000 | c.flags);
    if (c.flags == kFrameUpdateCodebook2) {
      // Only 64 entries follow, so the count alone must cause the refusal.
      w.UpdateCodebook2Count(c.count, std::vector<MovieEntry>(64, MovieEntry{1, 2, 3}));
    } else {
      // The depth field is written by hand as 4 bits, so depths up to 15 fit. The builder must not
      // see the entries that follow.
      w.bits().Put(c.depth, 4);
      for (int i = 0; i < 64; ++i) w.Entry({1, 2, 3});
    }
    std::vector<RawEntry> seen;
    FrameContext f;
    EXPECT_EQ(Start(w.Finish(), &books, c.blocks, &seen, &f), FrameStart::kStop) << c.what;
    EXPECT_TRUE(seen.empty()) << c.what;
    // No depth is stored, including those of codebooks the frame did not update.
    EXPECT_EQ(books.set.depth[0] + books.set.depth[1] + books.set.depth[2], 0) << c.what;
  }
}

TEST(FrameStart, DoubleCapacityCodebooksTakeTheLargerUpdates) {
  MovieCodebooks books(2);
  Format124FrameWriter w(0x800000 | kFrameUpdateCodebook0);
  w.UpdateCodebook0(14, std::vector<MovieEntry>(16384, MovieEntry{1, 2, 3}));
  std::vector<RawEntry> seen;
  FrameContext f;
  EXPECT_EQ(Start(w.Finish(), &books, 1, &seen, &f), FrameStart::kDecode);
  EXPECT_EQ(books.set.depth[0], 14);
}

TEST(FrameStart, UpdateCutShortStopsWithoutReadingPastTheData) {
  Format124FrameWriter w(0x800000 | kFrameUpdateCodebook2);
  w.UpdateCodebook2(std::vector<MovieEntry>(40, MovieEntry{7, 0x1111, 0x2222}));
  const std::vector<uint8_t> full = w.Finish();
  // keep counts frame bytes including the 8-byte header. So 8 is an empty stream, and 150 still
  // falls short of the 173 stream bytes that 40 entries need.
  for (size_t keep : {8u, 9u, 11u, 12u, 60u, 100u, 150u}) {
    MovieCodebooks books;
    std::vector<RawEntry> seen;
    FrameContext f;
    const std::vector<uint8_t> cut(full.begin(), full.begin() + long(keep));
    EXPECT_EQ(Start(cut, &books, 1, &seen, &f), FrameStart::kStop) << keep;
    EXPECT_LT(seen.size(), 40u);
    EXPECT_EQ(books.set.depth[2], 0);
  }
}

TEST(FrameStart, EntriesUpToTheCutAreReadWholeAndInOrder) {
  // Entries lie at fixed 34-bit steps and are read straight from the data
  // while whole 8-byte loads fit, then bit by bit: at every cut near the end
  // each entry wholly inside the data reaches the builder exactly as written
  // and none beyond it does. A codebook-0 update in front shifts the phase.
  for (bool shifted : {false, true}) {
    uint32_t flags = 0x800000 | kFrameUpdateCodebook2;
    if (shifted) flags |= kFrameUpdateCodebook0;
    Format124FrameWriter w(flags);
    if (shifted) w.UpdateCodebook0(0, {{3, 0x0123, 0x3210}});
    std::vector<MovieEntry> written;
    for (uint16_t i = 0; i < 37; ++i) written.push_back({uint8_t(i % 16), uint16_t(0x1000 + i), uint16_t(0x7FFF - i)});
    w.UpdateCodebook2(written);
    const std::vector<uint8_t> full = w.Finish();
    const size_t stream_bytes = full.size() - 8;
    // Bits before codebook 2's first entry: its 20-bit count, plus a 4-bit depth and one 34-bit
    // entry when codebook 0 comes first.
    const uint64_t before_book2 = shifted ? 4 + 34 + 20 : 20;
    for (size_t keep = 0; keep <= stream_bytes; ++keep) {
      MovieCodebooks books;
      std::vector<RawEntry> seen;
      FrameContext f;
      const std::vector<uint8_t> cut(full.begin(), full.begin() + long(8 + keep));
      const FrameStart result = Start(cut, &books, 1, &seen, &f);
      const uint64_t bits = uint64_t(keep) * 8;
      // Entries wholly inside the data. For example, unshifted with keep 10 gives 80 bits, and (80
      // - 20) / 34 = 1.
      const size_t whole = bits < before_book2 ? 0 : std::min<size_t>(37, size_t((bits - before_book2) / 34));
      EXPECT_EQ(result, whole == 37 ? FrameStart::kDecode : FrameStart::kStop) << shifted << " " << keep;
      const size_t from = shifted && bits >= 4 + 34 ? 1 : 0;   // the codebook-0 entry comes first
      ASSERT_EQ(seen.size(), from + whole) << shifted << " " << keep;
      for (size_t i = 0; i < whole; ++i) {
        EXPECT_EQ(seen[from + i].pattern, written[i].pattern) << keep << " " << i;
        EXPECT_EQ(seen[from + i].colour1, written[i].colour1) << keep << " " << i;
        EXPECT_EQ(seen[from + i].colour2, written[i].colour2) << keep << " " << i;
      }
    }
  }
}

TEST(FrameStart, DepthsACallersCodebooksCannotHoldAreRefused) {
  MovieCodebooks books;
  books.set.depth[1] = 4;   // 16 entries a block: 4800 blocks need 76800
  Format124FrameWriter w(0x800000);
  std::vector<RawEntry> seen;
  FrameContext f;
  EXPECT_EQ(Start(w.Finish(), &books, 4800, &seen, &f), FrameStart::kStop);
  // 2400 x 16 = 38400 entries, which fits exactly.
  EXPECT_EQ(Start(w.Finish(), &books, 2400, &seen, &f), FrameStart::kDecode);
}

}   // namespace

namespace {

TEST(SubBlockNumbering, MaskBitsMapToRasterNumbersBothWays) {
  // Quarter q = b >> 2, cell s = b & 3: column 2 (q & 1) + (s & 1), row 2 (q >> 1) + (s >> 1).
  for (uint32_t b = 0; b < 16; ++b) {
    const uint32_t column = 2 * ((b >> 2) & 1) + (b & 1);
    const uint32_t row = 2 * (b >> 3) + ((b >> 1) & 1);
    EXPECT_EQ(kMaskBitToRaster[b], 4 * row + column) << b;
    // The table is its own inverse. For example, mask bit 2 is raster 4, and mask bit 4 is raster
    // 2.
    EXPECT_EQ(kMaskBitToRaster[kMaskBitToRaster[b]], b);
    // MaskToRasterOrder moves each mask bit to the bit of its raster cell.
    EXPECT_EQ(MaskToRasterOrder(1u << b), 1u << kMaskBitToRaster[b]) << b;
  }
}

}   // namespace
