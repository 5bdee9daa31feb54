// The double-size decoder's cell maths: a codebook entry from its pattern and
// two colours, and a cell stored as two doubled rows.
//
// Each has an SSE2 path and a portable path. Both are templates compiled on
// every machine (where SSE2 is missing the SSE2 path is the portable one), so
// that the tests run the two side by side and compare them output for output;
// the decoder uses kNativeCellMaths. Defining KELV_PORTABLE_SIMD makes the
// portable path the native one on any machine.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "movie/format124/format124_stream.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define KELV_MOVIE_HAVE_SSE2 1
#else
#define KELV_MOVIE_HAVE_SSE2 0
#endif

enum class CellMaths : uint8_t { kPortable, kSse2 };

#if KELV_MOVIE_HAVE_SSE2 && !defined(KELV_PORTABLE_SIMD)
inline constexpr CellMaths kNativeCellMaths = CellMaths::kSse2;
#else
inline constexpr CellMaths kNativeCellMaths = CellMaths::kPortable;
#endif

constexpr uint32_t kDoubleSecondLine = 0xA00;   // the cell's bottom row: 2 lines down

namespace double_cells {

// Which pixels take colour 2, as 16-bit lanes of one word: the pattern's own
// bits, except that 0 means all four and 15 none.
constexpr uint64_t Colour2Lanes(uint32_t pick) {
  uint64_t lanes = 0;
  for (uint32_t i = 0; i < 4; ++i) lanes |= uint64_t((pick >> i) & 1) * (uint64_t(0xFFFF) << (16 * i));
  return lanes;
}
inline constexpr uint64_t kColour2Lanes[16] = {Colour2Lanes(15), Colour2Lanes(1),  Colour2Lanes(2),  Colour2Lanes(3),
                                               Colour2Lanes(4),  Colour2Lanes(5),  Colour2Lanes(6),  Colour2Lanes(7),
                                               Colour2Lanes(8),  Colour2Lanes(9),  Colour2Lanes(10), Colour2Lanes(11),
                                               Colour2Lanes(12), Colour2Lanes(13), Colour2Lanes(14), Colour2Lanes(0)};

// Two RGB555 colours in the halves of one word as RGB565: red and green up
// one bit, green's lowest bit 0, blue kept. The moves are the same for every
// bit, so they commute with XOR: converting the colours (or colour 1 and
// the difference the expansion below works from) before the expansion gives
// what converting the four pixels after it would.
KELV_MOVIE_INLINE uint32_t PairTo565(uint32_t pair) { return ((pair << 1) & 0xFFC0FFC0u) | (pair & 0x001F001Fu); }

// The four pixels as 16-bit lanes of one word, TL lowest, from colour 1 in
// the low half of `first_and_difference` and colour 1 ^ colour 2 in its high
// half: colour 2 laid over colour 1 in the lanes the pattern picks. Copying a
// 16-bit value into four lanes carries nothing between them, so the copies'
// difference is the copied difference.
template <CellMaths kMaths>
KELV_MOVIE_INLINE uint64_t ExpandLanes(uint32_t pattern, uint32_t first_and_difference) {
#if KELV_MOVIE_HAVE_SSE2
  if constexpr (kMaths == CellMaths::kSse2) {
    // One shuffle copies each: a multiplication by the lane constant becomes
    // six shifts and adds a colour in the compiler's hands.
    const __m128i both = _mm_cvtsi32_si128(int(first_and_difference));
    const __m128i all1 = _mm_shufflelo_epi16(both, 0x00);
    const __m128i difference = _mm_shufflelo_epi16(both, 0x55);
    const __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kColour2Lanes[pattern & 15]));
    return uint64_t(_mm_cvtsi128_si64(_mm_xor_si128(all1, _mm_and_si128(difference, lanes))));
  }
#endif
  constexpr uint64_t kLanes = 0x0001000100010001u;
  const uint64_t all1 = uint64_t(first_and_difference & 0xFFFF) * kLanes;
  return all1 ^ ((uint64_t(first_and_difference >> 16) * kLanes) & kColour2Lanes[pattern & 15]);
}

KELV_MOVIE_INLINE uint32_t FirstAndDifference(uint16_t colour1, uint16_t colour2) {
  return uint32_t(colour1) | uint32_t(uint16_t(colour1 ^ colour2)) << 16;
}

template <CellMaths kMaths>
KELV_MOVIE_INLINE uint64_t ExpandPatternLanes(uint32_t pattern, uint16_t colour1, uint16_t colour2) {
  return ExpandLanes<kMaths>(pattern, FirstAndDifference(colour1, colour2));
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

template <CellMaths kMaths>
KELV_MOVIE_INLINE CodebookEntry ExpandPattern(uint32_t pattern, uint16_t colour1, uint16_t colour2) {
  return LanesToEntry(ExpandPatternLanes<kMaths>(pattern, colour1, colour2));
}

// The entry builders of the two colour layouts (the stream's colours are 15
// bits, RGB555).
template <CellMaths kMaths>
struct BuildEntry555 {
  CodebookEntry operator()(uint32_t pattern, uint32_t colour1, uint32_t colour2) const {
    return ExpandPattern<kMaths>(pattern, uint16_t(colour1), uint16_t(colour2));
  }
};
template <CellMaths kMaths>
struct BuildEntry565 {
  CodebookEntry operator()(uint32_t pattern, uint32_t colour1, uint32_t colour2) const {
    // The conversion commutes with XOR, so colour 1 and the difference
    // convert as they stand.
    const uint32_t pair = PairTo565(FirstAndDifference(uint16_t(colour1), uint16_t(colour2)));
    return LanesToEntry(ExpandLanes<kMaths>(pattern, pair));
  }
};

KELV_MOVIE_INLINE void StoreLittleEndian64(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, sizeof v);   // one store
  } else {
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
  }
}

// A cell's two rows at double size, each pixel twice: TL TL TR TR at
// `top_row` and BL BL BR BR at `bottom_row`, each 8 bytes little-endian. A
// null row is not stored (the bank window's crossing blocks store some rows
// in one bank and the rest in the next).
template <CellMaths kMaths>
KELV_MOVIE_INLINE void StoreDoubledRows(uint8_t* top_row, uint8_t* bottom_row, const CodebookEntry& e) {
#if KELV_MOVIE_HAVE_SSE2
  if constexpr (kMaths == CellMaths::kSse2) {
    // The four pixels in one register, each widened to two; the bottom row
    // is stored straight from the register's upper half.
    __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(e.pixel));
    v = _mm_unpacklo_epi16(v, v);
    if (top_row != nullptr) _mm_storel_epi64(reinterpret_cast<__m128i*>(top_row), v);
    // (movhps: the double-typed store of _mm_storeh_pd wants 8-byte alignment.)
    if (bottom_row != nullptr) _mm_storeh_pi(reinterpret_cast<__m64*>(bottom_row), _mm_castsi128_ps(v));
    return;
  }
#endif
  const auto doubled = [](uint16_t left, uint16_t right) {
    return uint64_t(left) * 0x10001u | (uint64_t(right) * 0x10001u) << 32;
  };
  if (top_row != nullptr) StoreLittleEndian64(top_row, doubled(e.pixel[0], e.pixel[1]));
  if (bottom_row != nullptr) StoreLittleEndian64(bottom_row, doubled(e.pixel[2], e.pixel[3]));
}

// A whole cell: its top row at `top`, its bottom row two screen lines lower.
template <CellMaths kMaths>
KELV_MOVIE_INLINE void StoreDoubledCell(uint8_t* top, const CodebookEntry& e) {
  StoreDoubledRows<kMaths>(top, top + kDoubleSecondLine, e);
}

}   // namespace double_cells
