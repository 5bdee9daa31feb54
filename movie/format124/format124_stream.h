// Format-124 video: the bit stream every frame decoder reads.
//
// A frame is a FrameHeader (flags, length) and a bit stream: optional updates
// of three codebooks of 2x2 cells, then a run of 8x8 blocks, each painted from
// codebook references on its sixteen 2x2 sub-blocks. The stream syntax lives
// here once; each decoder (double size, normal size, generic) brings its own
// entry builder (pattern expansion and colour layout) and its own pixel writer,
// and runs its own block loop out of the pieces below.
//
// The stream comes from a file, so nothing in it is trusted: the bit reader
// never reads past the bytes it was given, codebook updates never write past a
// codebook's capacity, and either violation stops the frame (what was drawn so
// far stays drawn).
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// FrameFlags, the first word of a FrameHeader.
constexpr uint32_t kFrameDecodeBits = 0x114;         // low 16 bits: the player decodes the frame
constexpr uint32_t kFramePositionedList = 0x10000;   // stage 2 may hold a positioned list
constexpr uint32_t kFrameUpdateCodebook0 = 0x20000;
constexpr uint32_t kFrameUpdateCodebook1 = 0x40000;
constexpr uint32_t kFrameUpdateCodebook2 = 0x80000;
constexpr uint32_t kFrameDrawBits = 0x7800000;   // none set: the frame is not read at all
constexpr uint32_t kFrameHeaderBytes = 8;        // flags, then the length to the next frame

// One 2x2 cell in the output layout: top-left, top-right, bottom-left, bottom-right.
struct CodebookEntry {
  uint16_t pixel[4];
};

// Entries per codebook (twice as many for a codec opened with flag 0x10).
constexpr uint32_t kCodebookCapacity[3] = {8192, 38400, 131072};
// Every 32-bit word of a new codebook is 0x0000FFFF.
constexpr CodebookEntry kCodebookStartEntry = {{0xFFFF, 0, 0xFFFF, 0}};

// The codec's three codebooks and their depths (bits per index). Contents and
// depths carry over from frame to frame. Codebook 1 holds one group of 2^d1
// entries per block of the block list.
struct CodebookSet {
  CodebookEntry* codebook[3] = {nullptr, nullptr, nullptr};
  uint32_t capacity[3] = {0, 0, 0};   // entries each codebook can hold
  uint8_t depth[3] = {0, 0, 0};       // d0, d1, d2
};

// Where each 8x8 block of the movie goes: word 0 blocks across, word 1 blocks
// down, then one word per block in raster order: the block's screen offset, or
// kBlockNotDrawn (decoded, not drawn) or kBlockListEnd (nothing from here on).
struct BlockList {
  std::vector<int32_t> words;
};
constexpr int32_t kBlockNotDrawn = -1;
constexpr int32_t kBlockListEnd = -2;

// Blocks the list describes: across x down, never more than the entries it holds.
uint32_t BlockListCount(const BlockList& list);

// Sub-blocks: a mask bit b names the sub-block of quarter b >> 2 (top-left,
// top-right, bottom-left, bottom-right), cell b & 3 of that quarter in reading
// order; a raster number k names row k >> 2, column k & 3. The mapping is its
// own inverse.
inline constexpr uint8_t kMaskBitToRaster[16] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15};

// ---------------------------------------------------------------------------
// Bit reader: 32-bit little-endian words, fields taken from the least
// significant end, running across word boundaries. Reading bytes in order
// least significant bit first gives the same bits, so the reader works on
// bytes and never looks past `end`. A read that would pass the end returns 0
// and sets `overrun`; every later read does the same.
struct BitReader {
  const uint8_t* start = nullptr;
  const uint8_t* next = nullptr;   // first byte not yet in the cache
  const uint8_t* end = nullptr;
  uint64_t cache = 0;   // low `cache_bits` bits are the next stream bits
  uint32_t cache_bits = 0;
  bool overrun = false;
};

void BitReaderStart(BitReader* reader, const uint8_t* data, size_t bytes);
// Bits consumed so far.
inline uint64_t BitReaderPosition(const BitReader& reader) {
  return uint64_t(reader.next - reader.start) * 8 - reader.cache_bits;
}

// Reads sit on the decoders' hottest path; they are forced inline.
#define KELV_MOVIE_INLINE [[gnu::always_inline]] inline

KELV_MOVIE_INLINE uint64_t LoadLittleEndian64(const uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);   // one load
    return v;
  } else {
    return uint64_t(p[0]) | uint64_t(p[1]) << 8 | uint64_t(p[2]) << 16 | uint64_t(p[3]) << 24 | uint64_t(p[4]) << 32 |
           uint64_t(p[5]) << 40 | uint64_t(p[6]) << 48 | uint64_t(p[7]) << 56;
  }
}

KELV_MOVIE_INLINE void BitReaderRefill(BitReader* r) {
  if (r->end - r->next >= 8) {
    // Whole bytes beyond cache_bits are taken; a partly taken byte is loaded
    // again next time (OR of the same bits), so nothing is skipped.
    r->cache |= LoadLittleEndian64(r->next) << r->cache_bits;
    r->next += (63 - r->cache_bits) >> 3;
    r->cache_bits |= 56;
  } else {
    while (r->cache_bits <= 56 && r->next < r->end) {
      r->cache |= uint64_t(*r->next++) << r->cache_bits;
      r->cache_bits += 8;
    }
  }
}

// Tops the cache up to 56 bits or more, away from the data's end. The hot
// loops call it at fixed places (each reference, each block's start, each
// stage 2) rather than when a field finds the cache short: whether it is
// short depends on the stream's bits, a branch the processor cannot foresee.
// BitReaderTopUpNear is the same for a caller that knows 8 bytes remain.
KELV_MOVIE_INLINE void BitReaderTopUpNear(BitReader* r) {
  r->cache |= LoadLittleEndian64(r->next) << r->cache_bits;
  r->next += (63 - r->cache_bits) >> 3;
  r->cache_bits |= 56;
}
KELV_MOVIE_INLINE void BitReaderTopUp(BitReader* r) {
  if (r->end - r->next >= 8) BitReaderTopUpNear(r);
}

// The next n bits (0 to 56) as a number, the first of them its lowest bit.
// A refill leaves at least 56 bits in the cache unless the data ends first.
KELV_MOVIE_INLINE uint64_t ReadBitsWide(BitReader* r, uint32_t n) {
  if (r->cache_bits < n) {
    BitReaderRefill(r);
    if (r->cache_bits < n) {
      r->overrun = true;
      r->cache = 0;
      r->cache_bits = 0;
      r->next = r->end;
      return 0;
    }
  }
  const uint64_t value = r->cache & ((uint64_t(1) << n) - 1);
  r->cache >>= n;
  r->cache_bits -= n;
  return value;
}

// The next n bits (0 to 32).
KELV_MOVIE_INLINE uint32_t ReadBits(BitReader* r, uint32_t n) { return uint32_t(ReadBitsWide(r, n)); }

// Puts the reader at bit `position` of its data (at most the data's length in
// bits), as if everything before it had been read.
void BitReaderSeek(BitReader* reader, uint64_t position);

// ---------------------------------------------------------------------------
// Frame start: the gate, the codebook updates and the depths.

// How a reference reads, for one choice before it and its first two stream
// bits: the choice after it (and so the codebook it names), where its index
// starts and how many bits it takes in all. The twelve steps follow from the
// depths; with them a reference costs one table look-up on the bit reader's
// path.
struct ReferenceStep {
  uint8_t choice = 0;        // the choice after the reference (it names the codebook)
  uint8_t index_shift = 0;   // choice bits before the index: 1 or 2
  uint8_t length = 0;        // choice bits and index bits
  uint8_t next_row = 0;      // choice x 4: where the next reference's steps start
  uint32_t index_mask = 0;   // 2^depth - 1
};

// What a frame decoder knows of the frame once its codebook updates are in.
struct FrameContext {
  uint32_t flags = 0;
  uint32_t block_count = 0;
  const CodebookEntry* codebook[3] = {nullptr, nullptr, nullptr};
  uint8_t depth[3] = {0, 0, 0};
  ReferenceStep steps[12];    // by choice x 4 + first two bits; see PrepareReferenceSteps
  uint8_t longest_step = 0;   // the most bits any reference of the frame takes
};

// Fills `steps` from `depth` (each at most 31); StartFrame does it for the
// frames it starts.
void PrepareReferenceSteps(FrameContext* frame);

enum class FrameStart {
  kSkip,     // none of the draw bits: nothing read, nothing changed
  kDecode,   // updates read, depths stored back; the block loop follows
  kStop,     // a violation: the stream ran out or an update or depth exceeds a codebook
};

// Depth of codebook 2 for an update of n > 0 entries: the significant bits of
// n - 1, at least 1.
inline uint8_t Codebook2Depth(uint32_t n) {
  const uint32_t bits = uint32_t(std::bit_width(n - 1));
  return uint8_t(bits < 1 ? 1 : bits);
}

// Whether every reference the depths allow lies inside its codebook.
bool CodebookDepthsFit(const CodebookSet& set, uint32_t block_count);

// Reads `count` entries (4-bit pattern, colour 1, colour 2: 34 bits each) into
// `book` through the decoder's entry builder. False when the stream ran out.
constexpr uint32_t kCodebookEntryBits = 34;

// Entry at bit kBit from `p`, loaded straight from the data.
template <uint32_t kBit, class Build>
KELV_MOVIE_INLINE CodebookEntry CodebookEntryAt(const uint8_t* p, Build& build) {
  const uint64_t fields = LoadLittleEndian64(p + kBit / 8) >> (kBit % 8);
  return build(uint32_t(fields & 0xF), uint32_t(fields >> 4) & 0x7FFF, uint32_t(fields >> 19) & 0x7FFF);
}

// Four entries are 136 bits, 17 whole bytes: from one group to the next every
// entry keeps its bit phase. With the first entry's phase a template argument
// each of the four loads lies at a fixed offset from the group's first byte
// and takes a fixed shift, so a group costs no position arithmetic.
template <uint32_t kPhase, class Build>
void ReadCodebookEntryGroups(const uint8_t* p, CodebookEntry* book, uint32_t groups, Build& build) {
  for (uint32_t g = 0; g < groups; ++g, p += 17, book += 4) {
    book[0] = CodebookEntryAt<kPhase>(p, build);
    book[1] = CodebookEntryAt<kPhase + kCodebookEntryBits>(p, build);
    book[2] = CodebookEntryAt<kPhase + 2 * kCodebookEntryBits>(p, build);
    book[3] = CodebookEntryAt<kPhase + 3 * kCodebookEntryBits>(p, build);
  }
}

template <class Build>
void ReadCodebookEntryGroupsAt(uint32_t phase, const uint8_t* p, CodebookEntry* book, uint32_t groups, Build& build) {
  switch (phase & 7) {
    case 0:
      ReadCodebookEntryGroups<0>(p, book, groups, build);
      break;
    case 1:
      ReadCodebookEntryGroups<1>(p, book, groups, build);
      break;
    case 2:
      ReadCodebookEntryGroups<2>(p, book, groups, build);
      break;
    case 3:
      ReadCodebookEntryGroups<3>(p, book, groups, build);
      break;
    case 4:
      ReadCodebookEntryGroups<4>(p, book, groups, build);
      break;
    case 5:
      ReadCodebookEntryGroups<5>(p, book, groups, build);
      break;
    case 6:
      ReadCodebookEntryGroups<6>(p, book, groups, build);
      break;
    default:
      ReadCodebookEntryGroups<7>(p, book, groups, build);
      break;
  }
}

template <class Build>
bool ReadCodebookEntries(BitReader* r, CodebookEntry* book, uint32_t count, Build& build) {
  // Entries lie at fixed steps of 34 bits, so while a whole 8-byte load fits
  // in the data each entry is read straight from its own place, none waiting
  // for the one before it. The rest go through the reader.
  const uint64_t position = BitReaderPosition(*r);
  const uint64_t bytes = uint64_t(r->end - r->start);
  uint32_t direct = 0;
  if (bytes >= 8 && (bytes - 7) * 8 > position) {
    // Entry i may be loaded directly while (position + 34 i) / 8 + 8 <= bytes.
    const uint64_t fitting = ((bytes - 7) * 8 - position + kCodebookEntryBits - 1) / kCodebookEntryBits;
    direct = fitting < count ? uint32_t(fitting) : count;
  }
  if (direct > 0) {
    // Whole groups first; each of their loads is one the entry-by-entry
    // loop below would make, so the bound above covers them.
    const uint32_t grouped = direct & ~uint32_t(3);
    ReadCodebookEntryGroupsAt(uint32_t(position & 7), r->start + (position >> 3), book, grouped / 4, build);
    for (uint32_t i = grouped; i < direct; ++i) {
      const uint64_t at = position + uint64_t(i) * kCodebookEntryBits;
      const uint64_t fields = LoadLittleEndian64(r->start + (at >> 3)) >> (at & 7);
      book[i] = build(uint32_t(fields & 0xF), uint32_t(fields >> 4) & 0x7FFF, uint32_t(fields >> 19) & 0x7FFF);
    }
    BitReaderSeek(r, position + uint64_t(direct) * kCodebookEntryBits);
  }
  for (uint32_t i = direct; i < count; ++i) {
    const uint64_t fields = ReadBitsWide(r, kCodebookEntryBits);
    if (r->overrun) return false;
    book[i] = build(uint32_t(fields & 0xF), uint32_t(fields >> 4) & 0x7FFF, uint32_t(fields >> 19) & 0x7FFF);
  }
  return true;
}

// Gate, updates of codebooks 0, 1 and 2 in that order, depths stored back
// (each as soon as its update is complete), then the check that every index
// the depths allow lies inside its codebook. `build`(pattern, colour 1,
// colour 2) returns the entry in the decoder's layout.
template <class Build>
FrameStart StartFrame(uint32_t flags, BitReader* r, CodebookSet* set, uint32_t block_count, Build build,
                      FrameContext* frame) {
  if ((flags & kFrameDrawBits) == 0) return FrameStart::kSkip;
  if (flags & kFrameUpdateCodebook0) {
    const uint32_t d0 = ReadBits(r, 4);
    const uint32_t count = uint32_t(1) << d0;
    if (r->overrun || count > set->capacity[0]) return FrameStart::kStop;
    if (!ReadCodebookEntries(r, set->codebook[0], count, build)) return FrameStart::kStop;
    set->depth[0] = uint8_t(d0);
  }
  if (flags & kFrameUpdateCodebook1) {
    const uint32_t d1 = ReadBits(r, 4);
    const uint64_t count = uint64_t(block_count) << d1;
    if (r->overrun || count > set->capacity[1]) return FrameStart::kStop;
    if (!ReadCodebookEntries(r, set->codebook[1], uint32_t(count), build)) return FrameStart::kStop;
    set->depth[1] = uint8_t(d1);
  }
  if (flags & kFrameUpdateCodebook2) {
    const uint32_t n = ReadBits(r, 20);
    if (r->overrun || n > set->capacity[2]) return FrameStart::kStop;
    if (n > 0) {
      if (!ReadCodebookEntries(r, set->codebook[2], n, build)) return FrameStart::kStop;
      set->depth[2] = Codebook2Depth(n);
    }
  }
  if (!CodebookDepthsFit(*set, block_count)) return FrameStart::kStop;
  frame->flags = flags;
  frame->block_count = block_count;
  for (int i = 0; i < 3; ++i) {
    frame->codebook[i] = set->codebook[i];
    frame->depth[i] = set->depth[i];
  }
  PrepareReferenceSteps(frame);
  return FrameStart::kDecode;
}

// ---------------------------------------------------------------------------
// Block loop pieces.

// Where the block loop stands: the stream position, the reference choice
// (0 at the start of every frame, kept from block to block), the block index
// and the advance base (0 before the first block, 1 after). Codebook 1's
// current group follows from the block index. Copying the state is a
// checkpoint: decoding from a copy reads the same blocks again.
struct BlockLoopState {
  BitReader reader;
  uint32_t choice = 0;
  uint32_t block_index = 0;
  uint32_t advance_base = 0;
};

void BlockLoopStart(BlockLoopState* state, const uint8_t* data, size_t bytes);

// Reads an advance code and moves the block index on: 0 or 1 + v (3 bits),
// + w (7 bits) when v = 7, + x (12 bits) when w = 127, plus the advance base.
// False when the stream ran out.
KELV_MOVIE_INLINE bool ReadAdvanceOn(BitReader* r, uint32_t* block_index, uint32_t* advance_base) {
  BitReaderTopUp(r);   // the advance and the block's first bits
  uint32_t advance = *advance_base;
  if (ReadBits(r, 1)) {
    const uint32_t v = ReadBits(r, 3);
    advance += 1 + v;
    if (v == 7) {
      const uint32_t w = ReadBits(r, 7);
      advance += w;
      if (w == 127) advance += ReadBits(r, 12);
    }
  }
  *block_index += advance;
  *advance_base = 1;
  return !r->overrun;
}
KELV_MOVIE_INLINE bool ReadAdvance(BlockLoopState* s) {
  return ReadAdvanceOn(&s->reader, &s->block_index, &s->advance_base);
}

// A reference: 1 bit keeps the choice, else 1 bit c makes it (choice + 1 + c)
// mod 3; then an index of the chosen codebook's depth. Choice 0 names the
// current block's group of codebook 1, choice 1 codebook 0, choice 2
// codebook 2. On a stream that ran out the entry is entry 0 of a codebook and
// the caller sees `overrun`.
// The choice after a reference, by the previous choice and the reference's
// first two bits (bit 0 clear: kept; set: bit 1 is c).
inline constexpr uint8_t kChoiceAfter[3][4] = {{0, 1, 0, 2}, {1, 2, 1, 0}, {2, 0, 2, 1}};
inline constexpr uint8_t kCodebookOfChoice[3] = {1, 0, 2};

// Where each choice's references point while one block is decoded: choice 0
// at the block's group of codebook 1, choice 1 at codebook 0, choice 2 at
// codebook 2.
struct ChoiceBooks {
  const CodebookEntry* base[3];
};
KELV_MOVIE_INLINE ChoiceBooks BooksOfBlock(uint32_t block_index, const FrameContext& f) {
  return {{f.codebook[1] + (size_t(block_index) << f.depth[1]), f.codebook[0], f.codebook[2]}};
}
KELV_MOVIE_INLINE ChoiceBooks BooksOfBlock(const BlockLoopState& s, const FrameContext& f) {
  return BooksOfBlock(s.block_index, f);
}

// The next n bits (n at most what the cache is known to hold): no check.
KELV_MOVIE_INLINE uint32_t TakeCachedBits(BitReader* r, uint32_t n) {
  const uint32_t value = uint32_t(r->cache & ((uint64_t(1) << n) - 1));
  r->cache >>= n;
  r->cache_bits -= n;
  return value;
}

// Within a block the reference choice is carried as its row of steps
// (f.steps + choice x 4): the step of the next reference is then one load
// indexed by the cache's two low bits, the shortest chain from one
// reference's bits to the next one's.
KELV_MOVIE_INLINE const ReferenceStep* StepRowOf(const FrameContext& f, uint32_t choice) {
  return f.steps + choice * 4;
}
KELV_MOVIE_INLINE uint32_t ChoiceOfRow(const FrameContext& f, const ReferenceStep* row) {
  return uint32_t(row - f.steps) / 4;
}

// A reference whose bits the cache is known to hold: taken at once, without
// branches on the stream's bits (they are as good as random).
KELV_MOVIE_INLINE const CodebookEntry* ReadCachedReference(BitReader* r, const FrameContext& f,
                                                           const ChoiceBooks& books, const ReferenceStep** row) {
  const uint64_t bits = r->cache;
  const ReferenceStep& step = (*row)[bits & 3];
  *row = f.steps + step.next_row;
  const size_t index = size_t((bits >> step.index_shift) & step.index_mask);
  r->cache >>= step.length;
  r->cache_bits -= step.length;
  return books.base[step.choice] + index;
}

KELV_MOVIE_INLINE const CodebookEntry* ReadReferenceIn(BitReader* r, const FrameContext& f, const ChoiceBooks& books,
                                                       const ReferenceStep** row) {
  if (r->end - r->next >= 8) {
    // Away from the data's end: topped up, the cache holds 56 bits or more.
    BitReaderTopUpNear(r);
    return ReadCachedReference(r, f, books, row);
  }
  // Near the end of the data: field by field, so a short stream shows. The
  // choice bits read (0, or 1 and then c) pick the step as the cached path
  // does; a stream that ran out reads 0s: the choice kept, entry 0.
  uint32_t bits = ReadBits(r, 1);
  if (bits != 0) bits |= ReadBits(r, 1) << 1;
  const ReferenceStep& step = (*row)[bits];
  *row = f.steps + step.next_row;
  const size_t index = ReadBits(r, uint32_t(step.length - step.index_shift));
  return books.base[step.choice] + index;
}

KELV_MOVIE_INLINE const CodebookEntry* ReadReference(BlockLoopState* s, const FrameContext& f) {
  const ReferenceStep* row = StepRowOf(f, s->choice);
  const CodebookEntry* entry = ReadReferenceIn(&s->reader, f, BooksOfBlock(*s, f), &row);
  s->choice = ChoiceOfRow(f, row);
  return entry;
}

// A mask in mask-bit order as a mask in raster order (bit k = raster k): the
// quarters' second cell pairs swap with the neighbouring quarter's first.
constexpr uint32_t MaskToRasterOrder(uint32_t m) { return (m & 0xC3C3) | ((m & 0x0C0C) << 2) | ((m & 0x3030) >> 2); }

// Set bits of a 4-bit number, as nibbles of one constant (std::popcount
// without the processor's own instruction is a library call).
KELV_MOVIE_INLINE uint32_t SetBitsOfNibble(uint32_t q) { return uint32_t(0x4332322132212110u >> (4 * (q & 15))) & 15; }

// Decodes one block's fields; `put`(raster number, entry) draws an entry on a
// sub-block, in stream order (a later drawing of a sub-block wins). Stage 1:
// pairs of a reference and a 17-bit field (mask, last-pair bit). Stage 2: a
// quarter selector and mask (covered ^= mask, then one reference per covered
// sub-block in raster order), or, in frames with the positioned-list flag, a
// list of (reference, raster number) closed by a 1 bit. False when the stream
// ran out; nothing is drawn from a reference that ran out. `row` carries the
// reference choice in and out (see StepRowOf).
template <class Put>
KELV_MOVIE_INLINE bool DecodeBlockFields(BitReader* r, const FrameContext& f, const ChoiceBooks& books,
                                         const ReferenceStep** row, Put& put) {
  uint32_t covered = 0;
  if (ReadBits(r, 1) == 0) {
    for (;;) {
      const CodebookEntry* entry;
      uint32_t field;
      if (r->end - r->next >= 8) {
        // A reference takes at most 33 bits: with the 17-bit field, 50 of
        // the 56 a top-up leaves.
        BitReaderTopUpNear(r);
        entry = ReadCachedReference(r, f, books, row);
        field = TakeCachedBits(r, 17);
      } else {
        entry = ReadReferenceIn(r, f, books, row);
        field = ReadBits(r, 17);
        if (r->overrun) return false;
      }
      const uint32_t mask = field & 0xFFFF;
      covered |= mask;
      // One entry on many sub-blocks: the order among them does not matter.
      for (uint32_t m = MaskToRasterOrder(mask); m != 0; m &= m - 1) put(uint32_t(std::countr_zero(m)), *entry);
      if (field & 0x10000) break;
    }
  }
  BitReaderTopUp(r);   // stage 2's bit, selector and nibbles: at most 21 bits
  if (ReadBits(r, 1) == 0) {
    // The quarters whose selector bit is clear take the next nibbles, in
    // order; the others are all ones. Read as one field, without a branch
    // per quarter.
    const uint32_t q = ReadBits(r, 4);
    uint32_t nibbles = ReadBits(r, 4 * (4 - SetBitsOfNibble(q)));
    uint32_t m = 0;
    for (uint32_t quarter = 0; quarter < 4; ++quarter) {
      const uint32_t given = (q >> quarter) & 1;
      const uint32_t nibble = given ? 0xF : nibbles & 0xF;
      nibbles >>= given ? 0 : 4;
      m |= nibble << (4 * quarter);
    }
    if (r->overrun) return false;
    covered ^= m;
    uint32_t left = MaskToRasterOrder(covered);
    // Two references to a top-up while both fit in the 56 bits it leaves:
    // half the refills on the bit reader's path.
    if (2u * f.longest_step <= 56) {
      while (left != 0 && r->end - r->next >= 8) {
        BitReaderTopUpNear(r);
        const CodebookEntry* first = ReadCachedReference(r, f, books, row);
        put(uint32_t(std::countr_zero(left)), *first);
        left &= left - 1;
        if (left == 0) break;
        const CodebookEntry* second = ReadCachedReference(r, f, books, row);
        put(uint32_t(std::countr_zero(left)), *second);
        left &= left - 1;
      }
    }
    for (; left != 0; left &= left - 1) {
      const CodebookEntry* entry = ReadReferenceIn(r, f, books, row);
      if (r->overrun) return false;
      put(uint32_t(std::countr_zero(left)), *entry);
    }
  } else if (f.flags & kFramePositionedList) {
    // Two placements (end bit, reference, raster number) to a top-up while
    // both fit in the 56 bits it leaves.
    if (2u * (f.longest_step + 5u) <= 56) {
      while (r->end - r->next >= 8) {
        BitReaderTopUpNear(r);
        if (TakeCachedBits(r, 1) != 0) return true;
        const CodebookEntry* first = ReadCachedReference(r, f, books, row);
        put(TakeCachedBits(r, 4), *first);
        if (TakeCachedBits(r, 1) != 0) return true;
        const CodebookEntry* second = ReadCachedReference(r, f, books, row);
        put(TakeCachedBits(r, 4), *second);
      }
    }
    while (ReadBits(r, 1) == 0) {
      const CodebookEntry* entry = ReadReferenceIn(r, f, books, row);
      const uint32_t k = ReadBits(r, 4);
      if (r->overrun) return false;
      put(k, *entry);
    }
  }
  return !r->overrun;
}

template <class Put>
KELV_MOVIE_INLINE bool DecodeBlockSyntax(BlockLoopState* state, const FrameContext& f, Put&& put) {
  // The loop state is worked on in locals: pixel stores may alias anything,
  // so a state reached through a pointer would be read back from memory
  // after every one of them. (The hottest loops, in direct_output.h, keep
  // the state in locals across blocks with BlockCursor.)
  BitReader reader = state->reader;
  const ReferenceStep* row = StepRowOf(f, state->choice);
  const bool ok = DecodeBlockFields(&reader, f, BooksOfBlock(*state, f), &row, put);
  state->reader = reader;
  state->choice = ChoiceOfRow(f, row);
  return ok;
}

// The block loop's state taken apart for a decoder's own loop, so that its
// parts stay in registers from block to block: copies of a whole state
// (BlockLoopState) are made only for checkpoints.
struct BlockCursor {
  BitReader reader;
  const ReferenceStep* row;   // the reference choice; see StepRowOf
  uint32_t block_index;
  uint32_t advance_base;
};

KELV_MOVIE_INLINE BlockCursor CursorOf(const BlockLoopState& s, const FrameContext& f) {
  return {s.reader, StepRowOf(f, s.choice), s.block_index, s.advance_base};
}
KELV_MOVIE_INLINE BlockLoopState StateOf(const BlockCursor& c, const FrameContext& f) {
  BlockLoopState s;
  s.reader = c.reader;
  s.choice = ChoiceOfRow(f, c.row);
  s.block_index = c.block_index;
  s.advance_base = c.advance_base;
  return s;
}
KELV_MOVIE_INLINE bool ReadAdvance(BlockCursor* c) {
  return ReadAdvanceOn(&c->reader, &c->block_index, &c->advance_base);
}
template <class Put>
KELV_MOVIE_INLINE bool DecodeBlockSyntax(BlockCursor* c, const FrameContext& f, Put&& put) {
  return DecodeBlockFields(&c->reader, f, BooksOfBlock(c->block_index, f), &c->row, put);
}
