#include "movie/decode_double.h"

#include "platform/machine/video.h"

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

constexpr uint32_t kBankBytes = 0x10000;
// The furthest place a block may have and still end inside the screen.
constexpr int32_t kLastBlockPlace = int32_t(kScreenBytes - kDoubleBlockReach);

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

inline void DrawCellWhole(uint8_t* block, uint32_t k, const CodebookEntry& e) {
  uint8_t* p = block + CellPlace(k);
  StoreDoubledPair(p, e.pixel[0], e.pixel[1]);
  StoreDoubledPair(p + kDoubleSecondLine, e.pixel[2], e.pixel[3]);
}

// A crossing block, first pass: only the rows before the bank end. A row is
// 8 bytes at a multiple of 8, so it never straddles the end.
inline void DrawCellThisBank(uint8_t* window, uint32_t place, uint32_t k, const CodebookEntry& e) {
  const uint32_t top = place + CellPlace(k);
  const uint32_t bottom = top + kDoubleSecondLine;
  if (top < kBankBytes) StoreDoubledPair(window + top, e.pixel[0], e.pixel[1]);
  if (bottom < kBankBytes) StoreDoubledPair(window + bottom, e.pixel[2], e.pixel[3]);
}

// A crossing block, second pass (window on the next bank): only the rows past it.
inline void DrawCellNextBank(uint8_t* window, uint32_t place, uint32_t k, const CodebookEntry& e) {
  const uint32_t top = place + CellPlace(k);
  const uint32_t bottom = top + kDoubleSecondLine;
  if (top >= kBankBytes) StoreDoubledPair(window + (top - kBankBytes), e.pixel[0], e.pixel[1]);
  if (bottom >= kBankBytes) StoreDoubledPair(window + (bottom - kBankBytes), e.pixel[2], e.pixel[3]);
}

struct DrawNothing {
  void operator()(uint32_t, const CodebookEntry&) const {}
};

inline bool IsPlace(int32_t entry) { return entry >= 0 && entry <= kLastBlockPlace; }

class DoubleDecoder {
 public:
  DoubleDecoder(DoubleOutputState* state, void (*switch_bank)(uint16_t), const FrameContext& frame,
                const int32_t* entries)
      : st_(state), switch_bank_(switch_bank), f_(frame), entries_(entries) {}

  // Linear screen: every block in one piece at surface + place.
  DoubleFrameEnd RunLinear(BlockLoopState* s, uint8_t* surface) {
    for (;;) {
      if (!ReadAdvance(s)) return DoubleFrameEnd::kStopped;
      if (s->block_index >= f_.block_count) return DoubleFrameEnd::kFinished;
      const int32_t entry = entries_[s->block_index];
      if (entry == kBlockListEnd) return DoubleFrameEnd::kFinished;
      bool ok;
      if (!IsPlace(entry)) {
        ok = DecodeBlockSyntax(s, f_, DrawNothing{});
      } else {
        uint8_t* block = surface + entry;
        ok = DecodeBlockSyntax(s, f_, [block](uint32_t k, const CodebookEntry& e) { DrawCellWhole(block, k, e); });
      }
      if (!ok) return DoubleFrameEnd::kStopped;
    }
  }

  // Bank window: blocks that may run over their bank end are drawn up to it
  // now and past it in a replay once the window has moved on.
  DoubleFrameEnd RunBanked(BlockLoopState* s) {
    DoubleFrameEnd end = DoubleFrameEnd::kStopped;
    for (;;) {
      const BlockLoopState before_block = *s;
      if (!ReadAdvance(s)) break;
      if (s->block_index >= f_.block_count) { end = DoubleFrameEnd::kFinished; break; }
      const int32_t entry = entries_[s->block_index];
      if (entry == kBlockListEnd) { end = DoubleFrameEnd::kFinished; break; }
      bool ok;
      if (!IsPlace(entry)) {
        ok = DecodeBlockSyntax(s, f_, DrawNothing{});
      } else {
        const uint16_t bank = uint16_t(uint32_t(entry) >> 16);
        const uint32_t place = uint32_t(entry) & 0xFFFF;
        if (place > kDoubleLastWholeOffset) {
          if (bank != st_->current_bank) MoveWindow(bank);
          if (!st_->checkpoint_pending) {
            st_->checkpoint = before_block;
            st_->checkpoint_pending = true;
          }
          uint8_t* window = st_->window;
          ok = DecodeBlockSyntax(s, f_, [window, place](uint32_t k, const CodebookEntry& e) {
            DrawCellThisBank(window, place, k, e);
          });
        } else {
          if (bank != st_->current_bank) {
            if (st_->checkpoint_pending) Replay();
            if (bank != st_->current_bank) MoveWindow(bank);
          }
          uint8_t* block = st_->window + place;
          ok = DecodeBlockSyntax(s, f_, [block](uint32_t k, const CodebookEntry& e) { DrawCellWhole(block, k, e); });
        }
      }
      if (!ok) break;
    }
    if (st_->checkpoint_pending) Replay();
    return end;
  }

 private:
  void MoveWindow(uint16_t bank) {
    switch_bank_(bank);
    st_->current_bank = bank;
    st_->window = VesaWindow(st_->window_selector);
  }

  // Second pass over a run of crossing blocks: from the checkpoint, each
  // crossing block's rows past its bank end, until a block that lies in one
  // bank (the main pass goes on with it) or the end of the frame.
  void Replay() {
    BlockLoopState s = st_->checkpoint;
    st_->checkpoint_pending = false;
    for (;;) {
      if (!ReadAdvance(&s)) return;
      if (s.block_index >= f_.block_count) return;
      const int32_t entry = entries_[s.block_index];
      if (entry == kBlockListEnd) return;
      bool ok;
      if (!IsPlace(entry)) {
        ok = DecodeBlockSyntax(&s, f_, DrawNothing{});
      } else {
        const uint32_t place = uint32_t(entry) & 0xFFFF;
        if (place <= kDoubleLastWholeOffset) return;
        const uint16_t upper = uint16_t((uint32_t(entry) >> 16) + 1);
        if (upper != st_->current_bank) MoveWindow(upper);
        uint8_t* window = st_->window;
        ok = DecodeBlockSyntax(&s, f_, [window, place](uint32_t k, const CodebookEntry& e) {
          DrawCellNextBank(window, place, k, e);
        });
      }
      if (!ok) return;
    }
  }

  DoubleOutputState* st_;
  void (*switch_bank_)(uint16_t);
  const FrameContext& f_;
  const int32_t* entries_;
};

template <class Build>
void DecodeFrameDoubleOf(DoubleOutputState* st, void (*switch_bank)(uint16_t), const uint8_t* stream,
                         size_t stream_bytes, uint8_t* surface, CodebookSet* codebooks,
                         const BlockList* list) {
  const uint8_t* header = stream - kFrameHeaderBytes;
  const uint32_t flags =
      uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 | uint32_t(header[3]) << 24;
  const uint32_t block_count = BlockListCount(*list);
  BlockLoopState s;
  BlockLoopStart(&s, stream, stream_bytes);
  FrameContext frame;
  switch (StartFrame(flags, &s.reader, codebooks, block_count, Build{}, &frame)) {
    case FrameStart::kSkip:
      st->last_frame_end = DoubleFrameEnd::kSkipped;
      return;
    case FrameStart::kStop:
      st->last_frame_end = DoubleFrameEnd::kStopped;
      return;
    case FrameStart::kDecode:
      break;
  }
  st->current_bank = 0xFFFF;   // unknown: the first drawing always moves the window
  st->checkpoint_pending = false;
  const int32_t* entries = list->words.size() >= 2 ? list->words.data() + 2 : nullptr;
  DoubleDecoder decoder(st, switch_bank, frame, entries);
  st->last_frame_end = st->linear_screen ? decoder.RunLinear(&s, surface) : decoder.RunBanked(&s);
}

}  // namespace

void DecodeFrameDouble(const uint8_t* stream, size_t stream_bytes, uint8_t* surface,
                       CodebookSet* codebooks, const BlockList* list) {
  DecodeFrameDoubleOf<BuildEntry555>(&double_output_555, SwitchBankDouble, stream, stream_bytes, surface,
                                     codebooks, list);
}

void DecodeFrameDouble565(const uint8_t* stream, size_t stream_bytes, uint8_t* surface,
                          CodebookSet* codebooks, const BlockList* list) {
  DecodeFrameDoubleOf<BuildEntry565>(&double_output_565, SwitchBankDouble565, stream, stream_bytes,
                                     surface, codebooks, list);
}
