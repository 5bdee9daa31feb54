#include "movie/decode_double.h"


CodebookEntry ExpandPatternDouble(uint32_t pattern, uint16_t colour1, uint16_t colour2) {
  // Which pixels take colour 2: the pattern's own bits, except that 0 means
  // all four and 15 none.
  // Built as four 16-bit lanes of one word, colour 2 laid over colour 1.
  static constexpr uint8_t kColour2Pixels[16] = {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0};
  const uint32_t pick = kColour2Pixels[pattern & 15];
  uint64_t lanes = 0;
  for (uint32_t i = 0; i < 4; ++i) lanes |= uint64_t((pick >> i) & 1) * (uint64_t(0xFFFF) << (16 * i));
  const uint64_t all1 = uint64_t(colour1) * 0x0001000100010001u;
  const uint64_t all2 = uint64_t(colour2) * 0x0001000100010001u;
  const uint64_t v = all1 ^ ((all1 ^ all2) & lanes);
  return {{uint16_t(v), uint16_t(v >> 16), uint16_t(v >> 32), uint16_t(v >> 48)}};
}

namespace {

struct BuildEntry555 {
  CodebookEntry operator()(uint32_t pattern, uint32_t colour1, uint32_t colour2) const {
    return ExpandPatternDouble(pattern, uint16_t(colour1), uint16_t(colour2));
  }
};
struct BuildEntry565 {
  CodebookEntry operator()(uint32_t pattern, uint32_t colour1, uint32_t colour2) const {
    return ExpandPatternDouble(pattern, Rgb555To565(uint16_t(colour1)), Rgb555To565(uint16_t(colour2)));
  }
};

// Where sub-block k's top row starts, from the block's place.
inline uint32_t CellPlace(uint32_t k) { return (k >> 2) * kDoubleBlockRowStep + (k & 3) * 8; }

// One cell row at double size: each pixel twice, 8 bytes little-endian.
inline void StoreDoubledPair(uint8_t* p, uint16_t left, uint16_t right) {
  const uint64_t v = uint64_t(left) * 0x10001u | (uint64_t(right) * 0x10001u) << 32;
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Each cell as two doubled rows two screen lines apart. A row is 8 bytes at a
// multiple of 8, so it never straddles a bank end.
struct DoubleOutput {
  static constexpr uint32_t kLastWholeOffset = kDoubleLastWholeOffset;
  static constexpr uint32_t kReach = kDoubleBlockReach;

  static void Whole(uint8_t* block, uint32_t k, const CodebookEntry& e) {
    uint8_t* p = block + CellPlace(k);
    StoreDoubledPair(p, e.pixel[0], e.pixel[1]);
    StoreDoubledPair(p + kDoubleSecondLine, e.pixel[2], e.pixel[3]);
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

}  // namespace

void DecodeFrameDouble(const uint8_t* stream, size_t stream_bytes, uint8_t* surface,
                       CodebookSet* codebooks, const BlockList* list) {
  DecodeDirectFrame<DoubleOutput, BuildEntry555>(&double_output_555, SwitchBankDouble, stream, stream_bytes,
                                                 surface, codebooks, list);
}

void DecodeFrameDouble565(const uint8_t* stream, size_t stream_bytes, uint8_t* surface,
                          CodebookSet* codebooks, const BlockList* list) {
  DecodeDirectFrame<DoubleOutput, BuildEntry565>(&double_output_565, SwitchBankDouble565, stream, stream_bytes,
                                                 surface, codebooks, list);
}
