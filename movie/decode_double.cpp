#include "movie/decode_double.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Which pixels take colour 2, as 16-bit lanes of one word: the pattern's own
// bits, except that 0 means all four and 15 none.
constexpr uint64_t Colour2Lanes(uint32_t pick) {
  uint64_t lanes = 0;
  for (uint32_t i = 0; i < 4; ++i) lanes |= uint64_t((pick >> i) & 1) * (uint64_t(0xFFFF) << (16 * i));
  return lanes;
}
constexpr uint64_t kColour2Lanes[16] = {Colour2Lanes(15), Colour2Lanes(1),  Colour2Lanes(2),  Colour2Lanes(3),
                                        Colour2Lanes(4),  Colour2Lanes(5),  Colour2Lanes(6),  Colour2Lanes(7),
                                        Colour2Lanes(8),  Colour2Lanes(9),  Colour2Lanes(10), Colour2Lanes(11),
                                        Colour2Lanes(12), Colour2Lanes(13), Colour2Lanes(14), Colour2Lanes(0)};

// The four pixels as 16-bit lanes of one word, TL lowest.
KELV_MOVIE_INLINE uint64_t ExpandPatternLanes(uint32_t pattern, uint16_t colour1, uint16_t colour2) {
  // Colour 2 laid over colour 1 in the lanes the pattern picks. Copying a
  // 16-bit value into four lanes carries nothing between them, so the copies'
  // difference is the copied difference.
#if defined(__SSE2__) && defined(__x86_64__)
  // One shuffle copies each: a multiplication by the lane constant becomes
  // six shifts and adds a colour in the compiler's hands.
  const __m128i both = _mm_cvtsi32_si128(int(uint32_t(colour1) | uint32_t(colour1 ^ colour2) << 16));
  const __m128i all1 = _mm_shufflelo_epi16(both, 0x00);
  const __m128i difference = _mm_shufflelo_epi16(both, 0x55);
  const __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kColour2Lanes[pattern & 15]));
  return uint64_t(_mm_cvtsi128_si64(_mm_xor_si128(all1, _mm_and_si128(difference, lanes))));
#else
  constexpr uint64_t kLanes = 0x0001000100010001u;
  const uint64_t all1 = uint64_t(colour1) * kLanes;
  return all1 ^ ((uint64_t(colour1 ^ colour2) * kLanes) & kColour2Lanes[pattern & 15]);
#endif
}

KELV_MOVIE_INLINE CodebookEntry LanesToEntry(uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    CodebookEntry e;
    std::memcpy(&e, &v, sizeof e);   // one store, not four
    return e;
  } else {
    return {{uint16_t(v), uint16_t(v >> 16), uint16_t(v >> 32), uint16_t(v >> 48)}};
  }
}

KELV_MOVIE_INLINE CodebookEntry ExpandPattern(uint32_t pattern, uint16_t colour1, uint16_t colour2) {
  return LanesToEntry(ExpandPatternLanes(pattern, colour1, colour2));
}

}   // namespace

CodebookEntry ExpandPatternDouble(uint32_t pattern, uint16_t colour1, uint16_t colour2) {
  return ExpandPattern(pattern, colour1, colour2);
}

namespace {

struct BuildEntry555 {
  CodebookEntry operator()(uint32_t pattern, uint32_t colour1, uint32_t colour2) const {
    return ExpandPattern(pattern, uint16_t(colour1), uint16_t(colour2));
  }
};
struct BuildEntry565 {
  CodebookEntry operator()(uint32_t pattern, uint32_t colour1, uint32_t colour2) const {
    // Converted after the expansion, all four lanes at once: red and green
    // up one bit, green's lowest bit 0, blue kept. A lane's bit 15 lands on
    // the next lane's bit 0, which the mask clears.
    const uint64_t v = ExpandPatternLanes(pattern, uint16_t(colour1), uint16_t(colour2));
    return LanesToEntry(((v << 1) & 0xFFC0FFC0FFC0FFC0u) | (v & 0x001F001F001F001Fu));
  }
};

// Where sub-block k's top row starts, from the block's place.
constexpr uint32_t CellPlace(uint32_t k) { return (k >> 2) * kDoubleBlockRowStep + (k & 3) * 8; }
constexpr uint16_t kCellPlace[16] = {CellPlace(0),  CellPlace(1),  CellPlace(2),  CellPlace(3),
                                     CellPlace(4),  CellPlace(5),  CellPlace(6),  CellPlace(7),
                                     CellPlace(8),  CellPlace(9),  CellPlace(10), CellPlace(11),
                                     CellPlace(12), CellPlace(13), CellPlace(14), CellPlace(15)};

// One cell row at double size: each pixel twice, 8 bytes little-endian.
KELV_MOVIE_INLINE void StoreLittleEndian64(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, sizeof v);   // one store
  } else {
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
  }
}
KELV_MOVIE_INLINE void StoreDoubledPair(uint8_t* p, uint16_t left, uint16_t right) {
  StoreLittleEndian64(p, uint64_t(left) * 0x10001u | (uint64_t(right) * 0x10001u) << 32);
}

// A whole cell: its top row at `top`, its bottom row two screen lines lower.
KELV_MOVIE_INLINE void StoreDoubledCell(uint8_t* top, const CodebookEntry& e) {
#if defined(__SSE2__)
  // The four pixels in one register, each widened to two: TL TL TR TR | BL BL BR BR.
  __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(e.pixel));
  v = _mm_unpacklo_epi16(v, v);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(top), v);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(top + kDoubleSecondLine), _mm_unpackhi_epi64(v, v));
#else
  StoreDoubledPair(top, e.pixel[0], e.pixel[1]);
  StoreDoubledPair(top + kDoubleSecondLine, e.pixel[2], e.pixel[3]);
#endif
}

// Each cell as two doubled rows two screen lines apart. A row is 8 bytes at a
// multiple of 8, so it never straddles a bank end.
struct DoubleOutput {
  static constexpr uint32_t kLastWholeOffset = kDoubleLastWholeOffset;
  static constexpr uint32_t kReach = kDoubleBlockReach;

  KELV_MOVIE_INLINE static void Whole(uint8_t* block, uint32_t k, const CodebookEntry& e) {
    StoreDoubledCell(block + kCellPlace[k & 15], e);
  }
  static void ThisBank(uint8_t* window, uint32_t place, uint32_t k, const CodebookEntry& e) {
    const uint32_t top = place + CellPlace(k);
    const uint32_t bottom = top + kDoubleSecondLine;
    if (top < kBankBytes) StoreDoubledPair(window + top, e.pixel[0], e.pixel[1]);
    if (bottom < kBankBytes) StoreDoubledPair(window + bottom, e.pixel[2], e.pixel[3]);
  }
  static void NextBank(uint8_t* window, uint32_t place, uint32_t k, const CodebookEntry& e) {
    const uint32_t top = place + CellPlace(k);
    const uint32_t bottom = top + kDoubleSecondLine;
    if (top >= kBankBytes) StoreDoubledPair(window + (top - kBankBytes), e.pixel[0], e.pixel[1]);
    if (bottom >= kBankBytes) StoreDoubledPair(window + (bottom - kBankBytes), e.pixel[2], e.pixel[3]);
  }
};

}   // namespace

void DecodeFrameDouble(const uint8_t* stream, size_t stream_bytes, uint8_t* surface, CodebookSet* codebooks,
                       const BlockList* list) {
  DecodeDirectFrame<DoubleOutput, BuildEntry555>(&double_output_555, SwitchBankDouble, stream, stream_bytes, surface,
                                                 codebooks, list);
}

void DecodeFrameDouble565(const uint8_t* stream, size_t stream_bytes, uint8_t* surface, CodebookSet* codebooks,
                          const BlockList* list) {
  DecodeDirectFrame<DoubleOutput, BuildEntry565>(&double_output_565, SwitchBankDouble565, stream, stream_bytes, surface,
                                                 codebooks, list);
}
