// Direct output: what the two direct-to-screen movie decoders (double size and
// normal size) share. Both draw format-124 frames straight onto the 640x480
// 16-bit VESA screen, normally through the card's 64 KB bank window, and both
// draw a block whose lines run over a bank end in two passes: at once the
// lines before the end, and after the window has moved on, in a second pass,
// the lines past it: from the cells the first pass kept, or for a very long
// run by reading its stretch of the stream again from a checkpoint. Only where a sub-block lands and how far a block
// reaches differ; each decoder brings those as its output policy.
//
// A decoder can also be told that its surface is a whole linear screen, where
// every block is drawn in one piece and no window moves.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

#include "movie/format124/format124_stream.h"
#include "platform/machine/video.h"

constexpr uint32_t kScreenLineBytes = 1280;                 // 640 pixels of 16 bits
constexpr uint32_t kScreenBytes = kScreenLineBytes * 480;   // 614,400
constexpr uint32_t kBankBytes = 0x10000;

// RGB555 to RGB565: red and green up one bit, green's lowest bit 0, blue kept.
inline uint16_t Rgb555To565(uint16_t c) { return uint16_t(((uint32_t(c) << 1) & 0xFFC0u) | (c & 0x1Fu)); }

enum class DirectFrameEnd : uint8_t {
  kNone,       // no frame decoded since the last reset
  kSkipped,    // none of the draw bits: nothing read
  kFinished,   // the block loop reached the end of the list or of the frame
  kStopped,    // a violation: the stream ran out or an update did not fit
};

// Module state of one decoder instance.
struct DirectOutputState {
  uint16_t current_bank = 0xFFFF;    // where the window stands, as far as the decoder knows
  uint8_t window_selector = 0;       // 0 window A, 1 window B
  uint8_t bank_shift = 0;            // bank << shift = window position in granularity units
  bool linear_screen = false;        // surface is a whole linear screen, no window
  uint8_t* window = nullptr;         // CPU address of the window's current bank
  bool checkpoint_pending = false;   // a run of bank-crossing blocks awaits its second pass
  BlockLoopState checkpoint;         // the stream state before that run's first block
  DirectFrameEnd last_frame_end = DirectFrameEnd::kNone;
};

// Chooses the window and the bank shift 16 - log2(granularity in bytes), and
// puts the instance back on the window. A granularity of 0 or above 64 KB
// counts as 64 KB; one that is not a power of two counts by its highest bit.
void SetDirectBankWindow(DirectOutputState* state, bool window_a, uint32_t granularity);
// VESA 4F05h on the instance's window: DX = bank << bank shift.
void SwitchDirectBank(const DirectOutputState* state, uint16_t bank);

// A list filled front to back with kBlockNotDrawn for every undrawn block:
// the undrawn entries after the last drawn one become kBlockListEnd, so the
// decoder stops there.
void MarkBlockListEnd(BlockList* list);

// ---------------------------------------------------------------------------
// The block loop over a direct screen. `Output` supplies:
//   kLastWholeOffset  the largest bank offset at which a block lies wholly in its bank
//   kReach            bytes from a block's place past its last written byte
//   Whole(block, k, entry)              sub-block k of a block at `block`
//   ThisBank(window, place, k, entry)   only the rows before the bank end
//   NextBank(window, place, k, entry)   only the rows past it, the window one bank on
template <class Output>
class DirectBlockLoop {
 public:
  DirectBlockLoop(DirectOutputState* state, void (*switch_bank)(uint16_t), const FrameContext& frame,
                  const int32_t* entries)
      : st_(state), switch_bank_(switch_bank), f_(frame), entries_(entries) {}

  // Linear screen: every block in one piece at surface + place.
  DirectFrameEnd RunLinear(BlockLoopState* state, uint8_t* surface) {
    // The loop state and the frame in locals: pixel stores may alias
    // anything reached through a pointer, which would be read back from
    // memory after every store.
    const FrameContext f = f_;
    BlockCursor local = CursorOf(*state, f);
    const int32_t* const entries = entries_;
    BlockCursor* s = &local;
    DirectFrameEnd end = DirectFrameEnd::kStopped;
    int32_t entry;
    while (NextBlock(s, f, entries, &entry, &end)) {
      bool ok;
      if (!IsPlace(entry)) {
        ok = DecodeBlockSyntax(s, f, DrawNothing{});
      } else {
        uint8_t* block = surface + entry;
        ok = DecodeBlockSyntax(s, f, [block](uint32_t k, const CodebookEntry& e) { Output::Whole(block, k, e); });
      }
      if (!ok) break;
    }
    *state = StateOf(local, f);
    return end;
  }

  // Bank window: blocks that run over their bank end are drawn up to it now
  // and past it in a second pass once the window has moved on.
  DirectFrameEnd RunBanked(BlockLoopState* state) {
    // Locals as in RunLinear; a checkpoint is made whole only when taken.
    const FrameContext f = f_;
    BlockCursor local = CursorOf(*state, f);
    const int32_t* const entries = entries_;
    BlockCursor* s = &local;
    DirectFrameEnd end = DirectFrameEnd::kStopped;
    for (;;) {
      // Where the block starts, for a checkpoint: the reader's bit position
      // (the cache before a block holds nothing the stream does not), the
      // choice and the counters.
      const uint64_t before_position = BitReaderPosition(s->reader);
      const ReferenceStep* const before_row = s->row;
      const uint32_t before_index = s->block_index;
      const uint32_t before_base = s->advance_base;
      int32_t entry;
      if (!NextBlock(s, f, entries, &entry, &end)) break;
      bool ok;
      if (!IsPlace(entry)) {
        ok = DecodeBlockSyntax(s, f, DrawNothing{});
      } else {
        const uint16_t bank = uint16_t(uint32_t(entry) >> 16);
        const uint32_t place = uint32_t(entry) & 0xFFFF;
        if (place > Output::kLastWholeOffset) {
          // The window goes to the block's bank at once, even with an earlier
          // run pending: that run's second pass follows this one's.
          if (bank != st_->current_bank) MoveWindow(bank);
          if (!st_->checkpoint_pending) {
            BlockLoopState& checkpoint = st_->checkpoint;
            checkpoint.reader = s->reader;
            BitReaderSeek(&checkpoint.reader, before_position);
            checkpoint.choice = ChoiceOfRow(f, before_row);
            checkpoint.block_index = before_index;
            checkpoint.advance_base = before_base;
            st_->checkpoint_pending = true;
            kept_count_ = 0;
            kept_state_ = KeptRun::kOpen;
          }
          if (kept_state_ == KeptRun::kOpen && kept_count_ == kKeptCrossings) kept_state_ = KeptRun::kTooLong;
          // The block is decoded into its cells alone, then its rows before
          // the bank end are drawn from them: a later drawing of a sub-block
          // covers the same bytes, so only the last one needs drawing. A
          // block past the store's end is held in a spare record (its second
          // pass decodes it again).
          KeptCrossing* kept = kept_state_ == KeptRun::kOpen ? &kept_[kept_count_++] : &spare_;
          kept->bank = bank;
          kept->place = place;
          uint32_t drawn = 0;
          CodebookEntry* cells = kept->cell;
          ok = DecodeBlockSyntax(s, f, [cells, &drawn](uint32_t k, const CodebookEntry& e) {
            cells[k & 15] = e;
            drawn |= 1u << (k & 15);
          });
          kept->drawn = uint16_t(drawn);
          uint8_t* window = st_->window;
          for (uint32_t m = drawn; m != 0; m &= m - 1) {
            const uint32_t k = uint32_t(std::countr_zero(m));
            Output::ThisBank(window, place, k, cells[k]);
          }
        } else {
          // The second pass would stop at this block: crossing blocks after
          // it in the same run keep only their rows before the bank end.
          if (st_->checkpoint_pending && kept_state_ == KeptRun::kOpen) kept_state_ = KeptRun::kClosed;
          if (bank != st_->current_bank) {
            if (st_->checkpoint_pending) SecondPass();
            if (bank != st_->current_bank) MoveWindow(bank);
          }
          uint8_t* block = st_->window + place;
          ok = DecodeBlockSyntax(s, f, [block](uint32_t k, const CodebookEntry& e) { Output::Whole(block, k, e); });
        }
      }
      if (!ok) break;
    }
    *state = StateOf(local, f);
    if (st_->checkpoint_pending) SecondPass();
    return end;
  }

 private:
  // Reads the next block's advance and its list entry. False when the frame
  // ends there, with how in `end` (left alone otherwise): the stream ran out
  // (stopped), or the frame or the list has no more blocks (finished).
  template <class State>
  KELV_MOVIE_INLINE static bool NextBlock(State* s, const FrameContext& f, const int32_t* entries, int32_t* entry,
                                          DirectFrameEnd* end) {
    if (!ReadAdvance(s)) {
      *end = DirectFrameEnd::kStopped;
      return false;
    }
    if (s->block_index >= f.block_count || (*entry = entries[s->block_index]) == kBlockListEnd) {
      *end = DirectFrameEnd::kFinished;
      return false;
    }
    return true;
  }

  struct DrawNothing {
    void operator()(uint32_t, const CodebookEntry&) const {}
  };

  // A place whose whole block lies on the screen; anything else (the list's
  // marks, or a damaged list) is decoded without drawing.
  static bool IsPlace(int32_t entry) { return entry >= 0 && uint32_t(entry) <= kScreenBytes - Output::kReach; }

  void MoveWindow(uint16_t bank) {
    switch_bank_(bank);
    st_->current_bank = bank;
    st_->window = VesaWindow(st_->window_selector);
  }

  // Crossing blocks of the pending run as the first pass left them: the last
  // entry drawn on each sub-block (a later drawing of a sub-block covers the
  // same bytes, so only the last one shows). The second pass draws their rows
  // past the bank end from here instead of decoding the blocks again. A run
  // longer than the store (more than a screen row of blocks; it takes undrawn
  // rows between crossing ones) is decoded again from the checkpoint.
  struct KeptCrossing {
    uint16_t bank;
    uint16_t drawn;   // bit k: sub-block k was drawn
    uint32_t place;
    CodebookEntry cell[16];
  };
  static constexpr uint32_t kKeptCrossings = 64;
  enum class KeptRun : uint8_t {
    kOpen,      // every crossing block of the run so far is kept
    kClosed,    // a whole block came: the second pass ends there
    kTooLong,   // more crossing blocks than the store holds
  };

  void SecondPass() {
    if (kept_state_ == KeptRun::kTooLong) {
      SecondPassDecoding();
      return;
    }
    st_->checkpoint_pending = false;
    for (uint32_t i = 0; i < kept_count_; ++i) {
      const KeptCrossing& kept = kept_[i];
      const uint16_t upper = uint16_t(kept.bank + 1);
      if (upper != st_->current_bank) MoveWindow(upper);
      uint8_t* window = st_->window;
      for (uint32_t m = kept.drawn; m != 0; m &= m - 1) {
        const uint32_t k = uint32_t(std::countr_zero(m));
        Output::NextBank(window, kept.place, k, kept.cell[k]);
      }
    }
  }

  // Second pass over a run of crossing blocks: from the checkpoint, each
  // crossing block's rows past its bank end, until a block that lies in one
  // bank (the first pass goes on with it, from the same stream state) or the
  // end of the frame.
  void SecondPassDecoding() {
    BlockLoopState s = st_->checkpoint;
    st_->checkpoint_pending = false;
    DirectFrameEnd end;
    int32_t entry;
    while (NextBlock(&s, f_, entries_, &entry, &end)) {
      bool ok;
      if (!IsPlace(entry)) {
        ok = DecodeBlockSyntax(&s, f_, DrawNothing{});
      } else {
        const uint32_t place = uint32_t(entry) & 0xFFFF;
        if (place <= Output::kLastWholeOffset) return;
        const uint16_t upper = uint16_t((uint32_t(entry) >> 16) + 1);
        if (upper != st_->current_bank) MoveWindow(upper);
        uint8_t* window = st_->window;
        ok = DecodeBlockSyntax(
            &s, f_, [window, place](uint32_t k, const CodebookEntry& e) { Output::NextBank(window, place, k, e); });
      }
      if (!ok) return;
    }
  }

  DirectOutputState* st_;
  void (*switch_bank_)(uint16_t);
  const FrameContext& f_;
  const int32_t* entries_;
  KeptCrossing kept_[kKeptCrossings];
  KeptCrossing spare_;
  uint32_t kept_count_ = 0;
  KeptRun kept_state_ = KeptRun::kOpen;
};

// One frame onto a direct screen: the flags from the FrameHeader in the 8
// bytes before `stream`, the codebook updates through `Build`(pattern,
// colour 1, colour 2), then the block loop, through the window or onto the
// linear screen at `surface`. Only `stream_bytes` bytes of the stream are read.
template <class Output, class Build>
void DecodeDirectFrame(DirectOutputState* st, void (*switch_bank)(uint16_t), const uint8_t* stream, size_t stream_bytes,
                       uint8_t* surface, CodebookSet* codebooks, const BlockList* list) {
  const uint8_t* header = stream - kFrameHeaderBytes;
  const uint32_t flags =
      uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 | uint32_t(header[3]) << 24;
  const uint32_t block_count = BlockListCount(*list);
  BlockLoopState s;
  BlockLoopStart(&s, stream, stream_bytes);
  FrameContext frame;
  switch (StartFrame(flags, &s.reader, codebooks, block_count, Build{}, &frame)) {
    case FrameStart::kSkip:
      st->last_frame_end = DirectFrameEnd::kSkipped;
      return;
    case FrameStart::kStop:
      st->last_frame_end = DirectFrameEnd::kStopped;
      return;
    case FrameStart::kDecode:
      break;
  }
  st->current_bank = 0xFFFF;   // unknown: the first drawing always moves the window
  st->checkpoint_pending = false;
  const int32_t* entries = list->words.size() >= 2 ? list->words.data() + 2 : nullptr;
  DirectBlockLoop<Output> loop(st, switch_bank, frame, entries);
  st->last_frame_end = st->linear_screen ? loop.RunLinear(&s, surface) : loop.RunBanked(&s);
}
