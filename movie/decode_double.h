// The double-size direct decoder: format-124 frames drawn straight onto the
// 640x480 16-bit screen, every movie pixel as two screen pixels across, on
// every second screen line (lines 1 and 3 of each 4x4 area keep what they
// held). Two instances, one per colour layout (RGB555 and RGB565), with the
// same code and their own state.
//
// The screen is normally reached through the VESA card's 64 KB bank window;
// blocks that run over a bank end are drawn in two passes, the second one
// drawing their rows past the end after the window has moved on. An
// instance can also be told that its surface is a whole linear screen, where
// every block is drawn in one piece and no window moves.
#pragma once
#include <cstddef>
#include <cstdint>

#include "movie/double_cells.h"   // kDoubleSecondLine, CellMaths
#include "movie/format124/direct_output.h"
#include "movie/format124/format124_stream.h"

constexpr uint32_t kDoubleBlockRowStep = 0x1400;      // a sub-block row: 4 lines
constexpr uint32_t kDoubleBlockReach = 0x4620;        // bytes from a block's place past its last write
constexpr uint32_t kDoubleLastWholeOffset = 0xB4F2;   // above this a block may cross its bank end

using DoubleFrameEnd = DirectFrameEnd;
using DoubleOutputState = DirectOutputState;

extern DoubleOutputState double_output_555;
extern DoubleOutputState double_output_565;
void DoubleOutputToProgramStart();   // program-start values of both instances

// Pattern expansion of this decoder: pixel i (TL, TR, BL, BR) is colour 2 when
// bit i of the pattern is set, else colour 1; pattern 0 is all colour 2 and
// pattern 15 all colour 1. Colours are RGB555.
CodebookEntry ExpandPatternDouble(uint32_t pattern, uint16_t colour1, uint16_t colour2);

// Fills the block list: placement X = (x >> 3) + 1 and Y = ((y + 15) >> 3) + 1,
// each with its lowest bit cleared (units of 8 screen pixels); block (i, j) at
// unit (2i + X, 2j + Y), entry sy x 0x2800 + sx x 16; blocks off the 80x60
// screen, or outside (keep_inside 1) or inside (keep_inside 0) the clip window
// are not drawn; trailing undrawn entries are kBlockListEnd, the others
// kBlockNotDrawn. A clip size of 0 stands for 40 units across or 30 down.
void BuildBlockListDouble(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_w,
                          int32_t clip_h, int32_t keep_inside, BlockList* list);
void BuildBlockListDouble565(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_w,
                             int32_t clip_h, int32_t keep_inside, BlockList* list);

// Chooses the window (A when window_flag is not 0, else B) and the bank shift
// 16 - log2(granularity in bytes), and puts the instance back on the window.
// A granularity of 0 or above 64 KB is taken as 64 KB.
void SetBankWindowDouble(int32_t window_flag, uint32_t granularity);
void SetBankWindowDouble565(int32_t window_flag, uint32_t granularity);
// Moves the instance's window to a bank (64 KB steps) through the VESA BIOS.
void SwitchBankDouble(uint16_t bank);
void SwitchBankDouble565(uint16_t bank);
// Makes the instance draw onto a linear screen of kScreenBytes at `surface`.
void SetLinearOutputDouble();
void SetLinearOutputDouble565();

// Decodes one frame. `stream` is the frame's bit stream (its FrameHeader lies
// in the 8 bytes before it), `stream_bytes` how many bytes of it may be read.
// surface: with the window, unused (every frame moves the window before its
// first drawing); with a linear screen, its first byte. Depths are stored
// back into the codebook set.
void DecodeFrameDouble(const uint8_t* stream, size_t stream_bytes, uint8_t* surface, CodebookSet* codebooks,
                       const BlockList* list);
void DecodeFrameDouble565(const uint8_t* stream, size_t stream_bytes, uint8_t* surface, CodebookSet* codebooks,
                          const BlockList* list);

// The same decoders with the cell maths chosen (RGB565 when `rgb565`, else
// RGB555), on the same instances: DecodeFrameDouble and DecodeFrameDouble565
// are this with kNativeCellMaths. Tests decode with both paths and compare.
void DecodeFrameDoubleWith(CellMaths maths, bool rgb565, const uint8_t* stream, size_t stream_bytes, uint8_t* surface,
                           CodebookSet* codebooks, const BlockList* list);
