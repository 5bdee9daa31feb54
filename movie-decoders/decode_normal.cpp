/*
 * Makes the normal-size decoder's codebook entries and plugs them, with the sub-block writers,
 * into the shared direct-frame decoder. BuildEntryNormal turns a stream entry into four stored
 * pixels in its instance's layout. NormalOutput hands each sub-block to the whole, this-bank or
 * next-bank writer. Each DecodeFrame entry point pairs one layout with its own instance state and
 * bank switcher.
 */
#include "movie-decoders/decode_normal.h"

NormalEntryRows MakeCodebookEntryNormal(uint32_t pattern, NormalLayout layout, uint32_t pair) {
  // Both colours in one word, A in the low half and B in the high half, so
  // the layout change works on both at once.
  uint32_t ab = (pair & 0x7FFF) | ((pair << 1) & 0x7FFF0000u);
  // Red and green move up one bit, blue stays, and green's new low bit is 0. Example: white 0x7FFF
  // becomes 0xFFDF.
  if (layout == NormalLayout::kRgb565) ab = ((ab << 1) & 0xFFC0FFC0u) | (ab & 0x001F001Fu);
  const uint32_t a = ab & 0xFFFF, b = ab >> 16;
  // Example: pattern 0b0110 gives top = A | B << 16 and bottom = B | A << 16.
  const auto pick = [&](uint32_t i) { return (pattern >> i) & 1 ? b : a; };
  return {pick(0) | pick(1) << 16, pick(2) | pick(3) << 16};
}

namespace {

template <NormalLayout kLayout>
struct BuildEntryNormal {
  CodebookEntry operator()(uint32_t pattern, uint32_t colour1, uint32_t colour2) const {
    // Rebuilds the 30-bit pair, with colour2 landing at bit 15 as colour B.
    const NormalEntryRows rows = MakeCodebookEntryNormal(pattern, kLayout, colour1 | colour2 << 15);
    return {{uint16_t(rows.top), uint16_t(rows.top >> 16), uint16_t(rows.bottom), uint16_t(rows.bottom >> 16)}};
  }
};

struct NormalOutput {
  // A place at or below this leaves the block's whole 8,976-byte reach inside the 64 KB bank.
  static constexpr uint32_t kLastWholeOffset = kNormalLastWholeOffset;
  static constexpr uint32_t kReach = kNormalBlockReach;

  static void Whole(uint8_t* block, uint32_t k, const CodebookEntry& e) {
    const NormalEntryRows rows = NormalRowsOf(e);
    PutSubBlockNormal(k, block, rows.top, rows.bottom);
  }
  static void ThisBank(uint8_t* window, uint32_t place, uint32_t k, const CodebookEntry& e) {
    const NormalEntryRows rows = NormalRowsOf(e);
    PutSubBlockThisBankNormal(k, window, place, rows.top, rows.bottom);
  }
  static void NextBank(uint8_t* window, uint32_t place, uint32_t k, const CodebookEntry& e) {
    const NormalEntryRows rows = NormalRowsOf(e);
    PutSubBlockNextBankNormal(k, window, place, rows.top, rows.bottom);
  }
};

}   // namespace

void DecodeFrameNormal(const uint8_t* stream, size_t stream_bytes, uint8_t* surface, CodebookSet* codebooks,
                       const BlockList* list) {
  DecodeDirectFrame<NormalOutput, BuildEntryNormal<NormalLayout::kRgb555>>(&normal_output_555, SwitchBankNormal, stream,
                                                                           stream_bytes, surface, codebooks, list);
}

void DecodeFrameNormal565(const uint8_t* stream, size_t stream_bytes, uint8_t* surface, CodebookSet* codebooks,
                          const BlockList* list) {
  DecodeDirectFrame<NormalOutput, BuildEntryNormal<NormalLayout::kRgb565>>(
      &normal_output_565, SwitchBankNormal565, stream, stream_bytes, surface, codebooks, list);
}
