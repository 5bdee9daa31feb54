// Helpers of the generic output tests: a state with its output picture and
// codebooks, and frames that draw one entry per block.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "movie-decoders/generic_output.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_writer.h"

struct GenericRig {
  GenericState state;
  std::vector<uint8_t> output;
  MovieCodebooks books;
  PixelLayout layout = kLayoutRgb555;
  int32_t out_w = 0, out_h = 0;

  // A movie of w x h at (x, y) in an output of out_w x out_h filled with `fill`.
  void SetUp(int32_t w, int32_t h, int32_t x, int32_t y, int32_t output_w, int32_t output_h,
             const PixelLayout& l = kLayoutRgb555, int32_t effect = 0, uint32_t flags = kGenericKeepInside,
             uint16_t fill = 0x1234) {
    GenericOutputToProgramStart();
    layout = l;
    out_w = output_w;
    out_h = output_h;
    int32_t rw, rh;
    state = GenericState{};
    state.records.resize((GetStateSizeGeneric(w, h, &rw, &rh) - kGenericStateHeaderBytes) / kGenericRecordBytes);
    output.assign(size_t(out_w) * size_t(out_h) * 2, 0);
    for (size_t i = 0; i < output.size(); i += 2) StorePixel(&output[i], fill);
    SetupOutputGeneric(w, h, x, y, 0, 0, 0, 0, flags, &state, out_w, out_h, output.data(), l, effect);
  }

  // Decodes a frame (FrameHeader + stream) from an exact heap copy, so a read
  // past its bytes shows under the address sanitizer.
  void Decode(const std::vector<uint8_t>& frame, std::vector<uint8_t>* image = nullptr,
              const std::vector<uint8_t>* mix = nullptr, int32_t blend_base = 0) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[frame.size()]);
    std::copy(frame.begin(), frame.end(), copy.get());
    DecodeFrameGeneric(copy.get() + 8, frame.size() - 8, output.data(), &books.set, &state,
                       image != nullptr ? image->data() : nullptr, image != nullptr ? image->size() : 0,
                       mix != nullptr ? mix->data() : nullptr, blend_base);
  }

  uint16_t Pixel(int32_t x, int32_t y) const { return LoadPixel(&output[(size_t(y) * size_t(out_w) + size_t(x)) * 2]); }
};

// A frame of codebook 2 holding one entry per block, and every block (of
// `blocks`) drawn with its own entry by one stage-1 pair.
inline std::vector<uint8_t> EntryPerBlockFrame(const std::vector<MovieEntry>& entries) {
  Format124FrameWriter w(0x800000 | kFrameUpdateCodebook2);
  w.UpdateCodebook2(entries);
  for (uint32_t b = 0; b < entries.size(); ++b) {
    w.Advance(0);
    w.Stage1({{MovieRef{2, b}, 0xFFFF}});
    w.Stage2None();
  }
  w.Advance(0);
  return w.Finish();
}

// The encoder the generic tests use: straight patterns, unchanged blocks
// skipped.
inline MovieEncoderOptions PlainSkippingEncoderOptions() {
  MovieEncoderOptions options;
  options.rule = PatternRule::kPlain;
  options.skip_unchanged = true;
  return options;
}
