// The normal-size direct decoder: format-124 frames drawn straight onto the
// 640x480 16-bit screen, one screen pixel for each movie pixel, normally
// through the VESA card's 64 KB bank window. Two instances, one per colour
// layout: DecodeFrameNormal stores its codebook entries in RGB555,
// DecodeFrameNormal565 in RGB565; everything else is the same code with each
// instance's own state.
//
// The stream is read by the format-124 stream core, and blocks that run over
// a bank end are drawn by the direct-output engine the double-size decoder
// uses too (movie/format124/direct_output.h): its SecondPass is this decoder's deferred
// pass (DrawDeferredBlocksNormal), its checkpoint the DeferredCheckpoint.
// This module brings the pattern rule, the colour layouts, where a sub-block
// lands, the block list and the window.
#pragma once
#include <cstddef>
#include <cstdint>

#include "movie/format124/direct_output.h"
#include "movie/format124/format124_stream.h"

constexpr uint32_t kNormalBlockRowBytes = 8 * kScreenLineBytes;               // 10,240: a row of blocks
constexpr uint32_t kNormalBlockReach = 7 * kScreenLineBytes + 16;             // 8,976: place to past its last byte
constexpr uint32_t kNormalLastWholeOffset = kBankBytes - kNormalBlockReach;   // 0xDCF0: the last place that fits
constexpr int32_t kNormalScreenBlocksAcross = 80;
constexpr int32_t kNormalScreenBlocksDown = 60;

extern DirectOutputState normal_output_555;
extern DirectOutputState normal_output_565;
void NormalOutputToProgramStart();   // program-start values of both instances

// ---- Codebook entries -------------------------------------------------------
// A stream entry is a 4-bit pattern and a 30-bit colour pair: colour A in bits
// 0-14, colour B in bits 15-29 (RGB555 each). Pixel i (0 top-left, 1
// top-right, 2 bottom-left, 3 bottom-right) takes B when bit i of the pattern
// is set, else A, for all sixteen patterns: 0 is four pixels of A, 15 four of
// B. The stream core reads the 34 bits (ReadCodebookEntries, which with this
// module's builder is ReadCodebookEntryNormal); this module makes the entry.

enum class NormalLayout : uint8_t { kRgb555, kRgb565 };

// An entry as its two pixel rows: top-left in the low half of `top`,
// bottom-left in the low half of `bottom`.
struct NormalEntryRows {
  uint32_t top = 0;
  uint32_t bottom = 0;
};

NormalEntryRows MakeCodebookEntryNormal(uint32_t pattern, NormalLayout layout, uint32_t pair);

inline NormalEntryRows NormalRowsOf(const CodebookEntry& e) {
  return {uint32_t(e.pixel[0]) | uint32_t(e.pixel[1]) << 16, uint32_t(e.pixel[2]) | uint32_t(e.pixel[3]) << 16};
}

// ---- Sub-block writers ------------------------------------------------------
// Sub-block k (raster order, row k >> 2, column k & 3) of a block: its top row
// T = row x 2560 + column x 4 bytes after the block's first pixel, its bottom
// row 1280 bytes further on, each one 32-bit store.

constexpr uint32_t NormalSubBlockPlace(uint32_t k) { return (k >> 2) * 2 * kScreenLineBytes + (k & 3) * 4; }

inline void StoreNormalRow(uint8_t* p, uint32_t row) {
  p[0] = uint8_t(row);
  p[1] = uint8_t(row >> 8);
  p[2] = uint8_t(row >> 16);
  p[3] = uint8_t(row >> 24);
}

// The whole sub-block, for a block that lies in one bank (or a linear screen).
inline void PutSubBlockNormal(uint32_t k, uint8_t* block, uint32_t top, uint32_t bottom) {
  uint8_t* p = block + NormalSubBlockPlace(k);
  StoreNormalRow(p, top);
  StoreNormalRow(p + kScreenLineBytes, bottom);
}

// A block at bank offset `place` that crosses its bank end, first pass: only
// the rows that lie before the end, through the window on the block's bank.
inline void PutSubBlockThisBankNormal(uint32_t k, uint8_t* window, uint32_t place, uint32_t top, uint32_t bottom) {
  const uint32_t at = place + NormalSubBlockPlace(k);
  if (at >= kBankBytes) return;
  StoreNormalRow(window + at, top);
  if (at + kScreenLineBytes < kBankBytes) StoreNormalRow(window + at + kScreenLineBytes, bottom);
}

// The same block, second pass with the window one bank on: only the rows that
// lie past the end, 64 KB lower than their place.
inline void PutSubBlockNextBankNormal(uint32_t k, uint8_t* window, uint32_t place, uint32_t top, uint32_t bottom) {
  const uint32_t at = place + NormalSubBlockPlace(k);
  if (at >= kBankBytes) StoreNormalRow(window + (at - kBankBytes), top);
  if (at + kScreenLineBytes >= kBankBytes) StoreNormalRow(window + (at + kScreenLineBytes - kBankBytes), bottom);
}

// ---- Block list and window --------------------------------------------------

// Fills the block list, everything counted in 8x8 blocks (divisions by 8
// rounding toward minus infinity): block (i, j) goes to screen block
// (i + x / 8, j + y / 8), entry row x 10240 + column x 16; a block off the
// 80x60 screen, or outside (keep_inside 1) or inside (keep_inside 0) the clip
// window is not drawn. The clip sizes count as unsigned, 0 standing for the
// whole screen. Trailing undrawn entries are kBlockListEnd, the others
// kBlockNotDrawn. A negative size has no blocks.
void BuildBlockListNormal(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_w,
                          int32_t clip_h, int32_t keep_inside, BlockList* list);
void BuildBlockListNormal565(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_w,
                             int32_t clip_h, int32_t keep_inside, BlockList* list);

// Window A when the low 16 bits of window_flag are not 0, else window B; the
// bank shift from the granularity in bytes. Puts the instance on the window.
void SetBankWindowNormal(int32_t window_flag, uint32_t granularity);
void SetBankWindowNormal565(int32_t window_flag, uint32_t granularity);
// Moves the instance's window to a bank (64 KB steps) through the VESA BIOS.
void SwitchBankNormal(uint16_t bank);
void SwitchBankNormal565(uint16_t bank);
// Makes the instance draw onto a linear screen of kScreenBytes at `surface`.
void SetLinearOutputNormal();
void SetLinearOutputNormal565();

// ---- Frames -----------------------------------------------------------------

// Decodes one frame. `stream` is the frame's bit stream (its FrameHeader lies
// in the 8 bytes before it), `stream_bytes` how many bytes of it may be read.
// surface: with the window, unused (every frame moves the window before its
// first drawing); with a linear screen, its first byte. Depths are stored
// back into the codebook set.
void DecodeFrameNormal(const uint8_t* stream, size_t stream_bytes, uint8_t* surface, CodebookSet* codebooks,
                       const BlockList* list);
void DecodeFrameNormal565(const uint8_t* stream, size_t stream_bytes, uint8_t* surface, CodebookSet* codebooks,
                          const BlockList* list);
