// Whole-picture operations of the generic module: copying the movie's blocks
// (with emboss or soften inside a rectangle), smoothing beside flat areas,
// and doubling a picture's size. All pixel arithmetic goes through
// AveragePixels and the layout's masks, so any layout works.
#include <algorithm>
#include <vector>

#include "movie-decoders/generic_output.h"

namespace {

// A read-only view of a picture of w x h little-endian 16-bit pixels stored row after row with no
// padding, so pixel (x, y) starts at byte 2 x (y x w + x).
struct Picture {
  uint32_t w = 0, h = 0;   // pixels
  const uint8_t* pixels = nullptr;
  uint16_t At(uint32_t x, uint32_t y) const { return LoadPixel(pixels + 2 * (size_t(y) * w + x)); }
  // Neighbours beyond the picture are held at its edge.
  uint16_t Clamped(uint32_t x, uint32_t y) const { return At(std::min(x, w - 1), std::min(y, h - 1)); }
};

// Sizes the view from the state's output block counts at 8 pixels a block; a state with a
// non-positive count leaves w and h at 0, so the callers either return early or their loops run no
// times.
Picture PictureOf(const GenericState& s, const uint8_t* pixels) {
  Picture p;
  if (s.output_blocks_across > 0 && s.output_blocks_down > 0) {
    p.w = uint32_t(s.output_blocks_across) * 8;
    p.h = uint32_t(s.output_blocks_down) * 8;
  }
  p.pixels = pixels;
  return p;
}

// w is the destination's own width in pixels, so the doubling routines pass 2w here and each
// destination row is twice as long as a source row.
inline void Put(uint8_t* picture, uint32_t w, uint32_t x, uint32_t y, uint16_t v) {
  StorePixel(picture + 2 * (size_t(y) * w + x), v);
}

// Interpolated row I(r): every source pixel followed by its average with the
// next one, the last pixel twice.
void InterpolatedRow(const Picture& s, uint32_t r, uint16_t* out) {
  // out must hold 2 x s.w values; for a row a, b, c it gets a, avg(a, b), b, avg(b, c), c, c.
  for (uint32_t x = 0; x < s.w; ++x) {
    const uint16_t a = s.At(x, r);
    out[2 * x] = a;
    out[2 * x + 1] = x + 1 < s.w ? AveragePixels(a, s.At(x + 1, r)) : a;
  }
}

void PutRow(uint8_t* destination, uint32_t w2, uint32_t y, const uint16_t* row) {
  for (uint32_t x = 0; x < w2; ++x) Put(destination, w2, x, y, row[x]);
}

}   // namespace

void CopyBlocksGeneric(const GenericState& state, const uint8_t* source, uint8_t* destination, CopyBlocksMode mode,
                       int32_t x, int32_t y, int32_t width, int32_t height) {
  const Picture s = PictureOf(state, source);
  if (s.w == 0) return;
  // The rectangle becomes whole blocks: x and y shift arithmetically (x = -8 gives block -1),
  // while width and height are read as unsigned, so a width of 20 covers 2 blocks.
  const int64_t x8 = int64_t(x) >> 3, y8 = int64_t(y) >> 3;
  int64_t w8 = uint32_t(width) >> 3, h8 = uint32_t(height) >> 3;
  // Only the effect modes clip the block rectangle to the output's block counts; in copy mode
  // `inside` stays false and the rectangle is never consulted.
  if (mode != CopyBlocksMode::kCopy) {
    if (x8 + w8 > state.output_blocks_across) w8 = state.output_blocks_across - x8;
    if (y8 + h8 > state.output_blocks_down) h8 = state.output_blocks_down - y8;
  }
  const uint16_t F = generic_layout.channel_mask;
  // Only blocks listed in the records are written, each as its 8x8 pixels at its output column and
  // row; destination pixels outside listed blocks keep their contents.
  for (uint32_t n = 0; n < state.record_count; ++n) {
    const OutputBlockRecord& r = state.records[n];
    // kBlockListEnd ends the walk early, while any other negative offset (a block not drawn) is
    // skipped.
    if (r.output_offset == kBlockListEnd) break;
    if (r.output_offset < 0) continue;
    const uint32_t column = uint32_t(r.output_column), row = uint32_t(r.output_row);
    if (column >= s.w / 8 || row >= s.h / 8) continue;   // not a block of this picture
    const bool inside = mode != CopyBlocksMode::kCopy && y8 <= row && row < y8 + h8 && x8 <= column && column < x8 + w8;
    for (uint32_t py = row * 8; py < row * 8 + 8; ++py) {
      for (uint32_t px = column * 8; px < column * 8 + 8; ++px) {
        uint16_t v = s.At(px, py);
        if (inside) {
          // The neighbour below and to the right, held at the picture's edge; emboss averages the
          // pixel with that neighbour's channels inverted, soften with the neighbour as it is.
          const uint16_t diagonal = s.Clamped(px + 1, py + 1);
          v = AveragePixels(v, mode == CopyBlocksMode::kEmboss ? uint16_t(diagonal ^ F) : diagonal);
        }
        Put(destination, s.w, px, py, v);
      }
    }
  }
}

void SmoothPictureGeneric(const GenericState& state, const uint8_t* source, uint8_t* destination) {
  const Picture s = PictureOf(state, source);
  // same4 reads a 2x2 square to the right of and below its corner, which needs at least four rows
  // and columns for the pairs the loops visit.
  if (s.w < 4 || s.h < 4) return;
  auto same4 = [&](uint32_t x, uint32_t y) {
    const uint16_t a = s.At(x, y);
    return s.At(x + 1, y) == a && s.At(x, y + 1) == a && s.At(x + 1, y + 1) == a;
  };
  // The top and bottom rows are copied unchanged; the loop below copies rows 1 to h - 2 in pairs,
  // so for h = 8 the pairs start at rows 1, 3 and 5.
  for (uint32_t x = 0; x < s.w; ++x) {
    Put(destination, s.w, x, 0, s.At(x, 0));
    Put(destination, s.w, x, s.h - 1, s.At(x, s.h - 1));
  }
  for (uint32_t r = 1; r + 2 < s.h; r += 2) {
    for (uint32_t x = 0; x < s.w; ++x) {
      Put(destination, s.w, x, r, s.At(x, r));
      Put(destination, s.w, x, r + 1, s.At(x, r + 1));
    }
    // Each pixel of the 2x2 square at (c, r) becomes the average of its vertical and horizontal
    // pair means, but only when the 2x2 square diagonally outward from it (corner (c - 1, r - 1)
    // for the top-left one) has four equal pixels. Columns 0 and w - 1 are never changed.
    for (uint32_t c = 1; c + 2 < s.w; c += 2) {
      const uint16_t a1 = s.At(c, r), a2 = s.At(c + 1, r), b1 = s.At(c, r + 1), b2 = s.At(c + 1, r + 1);
      const uint16_t v1 = AveragePixels(a1, b1), v2 = AveragePixels(a2, b2);
      const uint16_t ha = AveragePixels(a1, a2), hb = AveragePixels(b1, b2);
      if (same4(c - 1, r - 1)) Put(destination, s.w, c, r, AveragePixels(v1, ha));
      if (same4(c + 1, r - 1)) Put(destination, s.w, c + 1, r, AveragePixels(v2, ha));
      if (same4(c - 1, r + 1)) Put(destination, s.w, c, r + 1, AveragePixels(v1, hb));
      if (same4(c + 1, r + 1)) Put(destination, s.w, c + 1, r + 1, AveragePixels(v2, hb));
    }
  }
}

// Writes each source pixel twice side by side into row 2r of a 2w-wide destination; odd
// destination rows are not written.
void DoubleWidthGeneric(const GenericState& state, const uint8_t* source, uint8_t* destination) {
  const Picture s = PictureOf(state, source);
  const uint32_t w2 = 2 * s.w;
  for (uint32_t r = 0; r < s.h; ++r) {
    for (uint32_t x = 0; x < s.w; ++x) {
      const uint16_t a = s.At(x, r);
      Put(destination, w2, 2 * x, 2 * r, a);
      Put(destination, w2, 2 * x + 1, 2 * r, a);
    }
  }
}

// Same rows as DoubleWidthGeneric, but the second pixel of each pair is the average with its right
// neighbour; odd destination rows again stay unwritten.
void DoubleWidthSmoothGeneric(const GenericState& state, const uint8_t* source, uint8_t* destination) {
  const Picture s = PictureOf(state, source);
  std::vector<uint16_t> row(2 * size_t(s.w));
  for (uint32_t r = 0; r < s.h; ++r) {
    InterpolatedRow(s, r, row.data());
    PutRow(destination, 2 * s.w, 2 * r, row.data());
  }
}

void DoubleSizeSmoothGeneric(const GenericState& state, const uint8_t* source, uint8_t* destination) {
  const Picture s = PictureOf(state, source);
  if (s.h == 0) return;
  const uint32_t w2 = 2 * s.w;
  // The line buffer holds the previous interpolated row; sized per call, so
  // any width works.
  std::vector<uint16_t> previous(w2), current(w2), between(w2);
  // Destination row 2r gets interpolated row r, row 2r - 1 the per-pixel average of interpolated
  // rows r - 1 and r, and the last row repeats the last interpolated row. For h = 2 the rows are
  // I(0), avg, I(1), I(1).
  InterpolatedRow(s, 0, previous.data());
  PutRow(destination, w2, 0, previous.data());
  for (uint32_t r = 1; r < s.h; ++r) {
    InterpolatedRow(s, r, current.data());
    for (uint32_t x = 0; x < w2; ++x) between[x] = AveragePixels(previous[x], current[x]);
    PutRow(destination, w2, 2 * r - 1, between.data());
    PutRow(destination, w2, 2 * r, current.data());
    // Swapping makes this row the previous one for the next pass without copying it.
    previous.swap(current);
  }
  PutRow(destination, w2, 2 * s.h - 1, previous.data());
}

// Ignores both sizes, zeroes both outputs and returns 0.
int32_t ZeroSizesGeneric(int32_t, int32_t, int32_t* out1, int32_t* out2) {
  *out1 = 0;
  *out2 = 0;
  return 0;
}

void EmptyEntryGeneric() {}
void EmptyEntry2Generic() {}
