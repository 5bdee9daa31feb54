/*
 * Draws format-124 frames at double size by giving the shared direct-frame decoder a cell-store
 * policy and an entry builder. DecodeDirectFrame gets DoubleOutput, which stores a block's cells
 * in one piece (Whole) or in two passes either side of a bank end (ThisBank, then NextBank after
 * the window has moved). It also gets BuildEntry555 or BuildEntry565, together with the matching
 * state instance and bank switcher. The public entry points differ only in the colour layout and
 * in whether the cell maths is chosen at run time or fixed to kNativeCellMaths.
 */
#include "movie/decode_double.h"

#include "movie/double_cells.h"

using double_cells::BuildEntry555;
using double_cells::BuildEntry565;

// Uses the native maths and no colour conversion, so the entry's pixels stay RGB555.
CodebookEntry ExpandPatternDouble(uint32_t pattern, uint16_t colour1, uint16_t colour2) {
  return double_cells::ExpandPattern<kNativeCellMaths>(pattern, colour1, colour2);
}

namespace {

// Where sub-block k's top row starts, from the block's place.
constexpr uint32_t CellPlace(uint32_t k) { return (k >> 2) * kDoubleBlockRowStep + (k & 3) * 8; }
// Cells lie four across and four down: each is 8 bytes (four 16-bit screen pixels) wide, and a row
// of cells is 4 lines of 1280 bytes. For example, CellPlace(5) = 1 x 0x1400 + 1 x 8 = 0x1408, and
// the last cell's bottom row ends at CellPlace(15) 0x3C18 + 0xA00 + 8 = 0x4620, which is
// kDoubleBlockReach.
constexpr uint16_t kCellPlace[16] = {CellPlace(0),  CellPlace(1),  CellPlace(2),  CellPlace(3),
                                     CellPlace(4),  CellPlace(5),  CellPlace(6),  CellPlace(7),
                                     CellPlace(8),  CellPlace(9),  CellPlace(10), CellPlace(11),
                                     CellPlace(12), CellPlace(13), CellPlace(14), CellPlace(15)};

// Each cell as two doubled rows two screen lines apart. A row is 8 bytes at a
// multiple of 8, so it never straddles a bank end.
template <CellMaths kMaths>
struct DoubleOutput {
  static constexpr uint32_t kLastWholeOffset = kDoubleLastWholeOffset;
  static constexpr uint32_t kReach = kDoubleBlockReach;

  // The k & 15 keeps the index inside the 16-entry table; both rows are stored relative to the
  // block's pointer.
  KELV_MOVIE_INLINE static void Whole(uint8_t* block, uint32_t k, const CodebookEntry& e) {
    double_cells::StoreDoubledCell<kMaths>(block + kCellPlace[k & 15], e);
  }
  // First pass over a block that may cross the bank end: only rows whose offset from the window
  // start is below kBankBytes are stored, and the others are passed as null and skipped. The top
  // and bottom rows can land on different sides of the end.
  static void ThisBank(uint8_t* window, uint32_t place, uint32_t k, const CodebookEntry& e) {
    const uint32_t top = place + kCellPlace[k & 15];
    const uint32_t bottom = top + kDoubleSecondLine;
    double_cells::StoreDoubledRows<kMaths>(top < kBankBytes ? window + top : nullptr,
                                           bottom < kBankBytes ? window + bottom : nullptr, e);
  }
  // Second pass, after the window has moved to the next bank: it stores just the rows the first
  // pass skipped, rebased by kBankBytes onto the new window.
  static void NextBank(uint8_t* window, uint32_t place, uint32_t k, const CodebookEntry& e) {
    const uint32_t top = place + kCellPlace[k & 15];
    const uint32_t bottom = top + kDoubleSecondLine;
    double_cells::StoreDoubledRows<kMaths>(top >= kBankBytes ? window + (top - kBankBytes) : nullptr,
                                           bottom >= kBankBytes ? window + (bottom - kBankBytes) : nullptr, e);
  }
};

// The colour layout selects the entry builder, the output-state instance and the bank switcher
// together, so the RGB555 and RGB565 instances never share state.
template <CellMaths kMaths>
void DecodeFrameDoubleOn(bool rgb565, const uint8_t* stream, size_t stream_bytes, uint8_t* surface,
                         CodebookSet* codebooks, const BlockList* list) {
  if (rgb565) {
    DecodeDirectFrame<DoubleOutput<kMaths>, BuildEntry565<kMaths>>(&double_output_565, SwitchBankDouble565, stream,
                                                                   stream_bytes, surface, codebooks, list);
  } else {
    DecodeDirectFrame<DoubleOutput<kMaths>, BuildEntry555<kMaths>>(&double_output_555, SwitchBankDouble, stream,
                                                                   stream_bytes, surface, codebooks, list);
  }
}

}   // namespace

// Any value other than kSse2 takes the portable path.
void DecodeFrameDoubleWith(CellMaths maths, bool rgb565, const uint8_t* stream, size_t stream_bytes, uint8_t* surface,
                           CodebookSet* codebooks, const BlockList* list) {
  if (maths == CellMaths::kSse2) {
    DecodeFrameDoubleOn<CellMaths::kSse2>(rgb565, stream, stream_bytes, surface, codebooks, list);
  } else {
    DecodeFrameDoubleOn<CellMaths::kPortable>(rgb565, stream, stream_bytes, surface, codebooks, list);
  }
}

// RGB555 on the native cell maths.
void DecodeFrameDouble(const uint8_t* stream, size_t stream_bytes, uint8_t* surface, CodebookSet* codebooks,
                       const BlockList* list) {
  DecodeFrameDoubleOn<kNativeCellMaths>(false, stream, stream_bytes, surface, codebooks, list);
}

void DecodeFrameDouble565(const uint8_t* stream, size_t stream_bytes, uint8_t* surface, CodebookSet* codebooks,
                          const BlockList* list) {
  // RGB565 on the native cell maths.
  DecodeFrameDoubleOn<kNativeCellMaths>(true, stream, stream_bytes, surface, codebooks, list);
}
