// Checks that hold for both direct decoders (double size and normal size),
// each run through a kit that says how that decoder is called and what it
// must draw.
#pragma once
#include <cstdint>
#include <vector>

#include "movie/format124/direct_output.h"
#include "tests/movie/direct_decode_util.h"
#include "tests/support/movie_encoder.h"

struct DirectDecoderKit {
  DirectDecode decode[2];   // RGB555, RGB565
  DirectOutputState* state[2];
  void (*set_bank_window[2])(int32_t, uint32_t);
  PatternRule rule;
  // The screen a decode of `picture` through `list` leaves, from `before`.
  std::vector<uint8_t> (*expected)(const MoviePicture& picture, const BlockList& list, bool rgb565,
                                   std::vector<uint8_t> before);
  size_t cell_row_bytes;   // one row of a drawn cell
};
extern const DirectDecoderKit kDoubleKit;
extern const DirectDecoderKit kNormalKit;

// Three encoder-made frames of a w x h movie (the first whole, then three
// blocks changed each time) onto the linear screen `screen`: after each the
// screen holds the picture and the frame ended at the list's end.
void ExpectRoundTrip(const DirectDecoderKit& kit, bool rgb565, int32_t w, int32_t h, const BlockList& list,
                     MovieEncoderOptions options, std::vector<uint8_t>* screen);

// One 64x64 frame cut short at many lengths: every cell row holds what was
// there or what the picture says, a longer stream draws at least as much,
// and every cut ends the frame as stopped.
void ExpectCutShortKeepsWhatWasDrawn(const DirectDecoderKit& kit, const BlockList& list);

// Three frames of a w x h movie through the bank window and onto a linear
// screen give the same bytes; nothing past the screen is written through the
// window.
void ExpectWindowMatchesLinear(const DirectDecoderKit& kit, const CardWindow& window, int32_t w, int32_t h,
                               const BlockList& list);
