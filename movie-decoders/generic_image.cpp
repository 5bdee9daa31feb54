// Images over the generic module's output: attaching puts the caller's
// effect codes into 8x8-block order, keeps the covered output pixels and
// paints the codes' fixed effects; detaching puts both back. And the two size
// queries the movie player allocates with.
#include <algorithm>
#include <vector>

#include "movie-decoders/generic_output.h"

namespace {

// Rounds a positive size up to a multiple of 8, treating zero or negative as 0. It works in 64
// bits so sizes near INT32_MAX do not wrap. Example: 13 gives 16.
uint64_t RoundUp8(int32_t v) { return v > 0 ? (uint64_t(v) + 7) & ~uint64_t(7) : 0; }
// Clamps to 0x7FFFFFF8, the largest multiple of 8 an int32 holds.
int32_t Stored(uint64_t v) { return int32_t(std::min<uint64_t>(v, 0x7FFFFFF8u)); }

}   // namespace

uint64_t GetStateSizeGeneric(int32_t width, int32_t height, int32_t* out_width, int32_t* out_height) {
  const uint64_t w = RoundUp8(width), h = RoundUp8(height);
  *out_width = Stored(w);
  *out_height = Stored(h);
  // Example: 640 x 480 gives 76,800 + 19,200 bytes plus the header.
  return w * h / 4 + w * h / 16 + kGenericStateHeaderBytes;
}

uint64_t GetFrameBufferSizeGeneric(int32_t width, int32_t height, int32_t* out_width, int32_t* out_height) {
  const uint64_t w = RoundUp8(width), h = RoundUp8(height);
  *out_width = Stored(w);
  *out_height = Stored(h);
  // One code byte and two copy bytes for each pixel of the (w + 8) x (h + 8) code window, plus the
  // working block row of 8 x (w + 8) bytes. Example: 64 x 48 gives 12,096 + 576 = 12,672.
  return 3 * (w + 8) * (h + 8) + 8 * (w + 8);
}

bool BlocksFromImageGeneric(GenericState* state, uint8_t* image_buffer, size_t buffer_bytes, uint8_t* output, int32_t x,
                            int32_t y, int32_t width, int32_t height, const uint8_t* overlay, size_t overlay_bytes) {
  GenericState& s = *state;
  if (s.open_flags & kGenericNoImages) return false;
  // Attaching twice would take the block-order codes for the caller's.
  if (s.attached_buffer != nullptr || image_buffer == nullptr || output == nullptr) return false;
  // Only whole blocks attach: both sizes must be positive multiples of 8.
  if (width <= 0 || height <= 0 || (width & 7) || (height & 7)) return false;
  int32_t w_stored, h_stored;
  if (GetFrameBufferSizeGeneric(width, height, &w_stored, &h_stored) > buffer_bytes) return false;

  const uint32_t W = uint32_t(width), H = uint32_t(height);
  // An image not aligned on 8 spills into one more block column and row. Example: width 64 at x =
  // 13 covers window columns 5 to 68, which is 9 blocks.
  const uint32_t across = W / 8 + 1, down = H / 8 + 1;   // the code window, in blocks
  const uint32_t x_in_cell = uint32_t(x) & 7, y_in_cell = uint32_t(y) & 7;
  // Arithmetic shift rounds toward minus infinity: x = -3 gives block -1 and x_in_cell 5.
  const int64_t x_blocks = int64_t(x) >> 3, y_blocks = int64_t(y) >> 3;

  // The codes into block order: window pixel (X, Y) holds image pixel
  // (X - x mod 8, Y - y mod 8), 0 outside the image. The window starts one
  // block row into the buffer; that first row is working room.
  const std::vector<uint8_t> codes(image_buffer, image_buffer + size_t(W) * H);
  bool any_operation = false;
  // Any operation code (0x80-0xBF) turns on DecodeFrameGeneric's per-frame operation pass.
  for (uint8_t c : codes) any_operation |= (c & 0xC0) == 0x80;
  std::fill(image_buffer, image_buffer + size_t(across) * 64, 0);
  for (uint32_t Y = 0; Y < down * 8; ++Y) {
    for (uint32_t X = 0; X < across * 8; ++X) {
      const int64_t ix = int64_t(X) - x_in_cell, iy = int64_t(Y) - y_in_cell;
      const bool inside = ix >= 0 && ix < int64_t(W) && iy >= 0 && iy < int64_t(H);
      // Block numbers start at `across`, past the working row.
      const size_t block = size_t(across) + size_t(Y / 8) * across + X / 8;
      image_buffer[block * 64 + SubBlockIndex(Y & 7, X & 7)] = inside ? codes[size_t(iy) * W + size_t(ix)] : 0;
    }
  }

  // Packed as y x (W + 8) + x so detaching recovers both with % and /; x_in_cell is below 8, hence
  // below W + 8.
  s.image_cell_placement = y_in_cell * (W + 8) + x_in_cell;
  // Copies start after the working row and the code window: (down + 1) x across blocks of 64 code
  // bytes.
  s.copy_area_offset = (down + 1) * across * 64;
  s.image_blocks_down_plus_one = down;
  s.image_blocks_across_plus_one = across;
  s.copy_row_offset = (across - 1) * 128;
  s.has_operations = any_operation ? 1 : 0;

  const uint32_t stride = uint32_t(s.output_blocks_across) * 16;
  uint8_t* base = output + s.placement_offset;
  const size_t overlay_pixels = overlay != nullptr ? overlay_bytes / 2 : 0;
  for (uint32_t n = 0; n < s.record_count; ++n) {
    OutputBlockRecord& r = s.records[n];
    if (r.output_offset == kBlockListEnd) break;
    if (r.output_offset < 0) continue;
    r.output_offset &= kOffsetMask;
    const int64_t bc = int64_t(r.output_column) - x_blocks, br = int64_t(r.output_row) - y_blocks;
    // Only output blocks inside the code window get codes; the others stay plain.
    if (bc < 0 || bc >= int64_t(across) || br < 0 || br >= int64_t(down)) continue;
    if (!GenericBlockFits(s, uint32_t(r.output_offset))) continue;
    const uint32_t i = uint32_t(br) * across + uint32_t(bc);
    // Window block i's codes lie one block row on, past the working row. Its copy is 128 bytes (64
    // pixels of 2 bytes) into the copy area.
    r.codes_offset = (across + i) * 64;
    r.copy_offset = 128 * i;
    const uint8_t* block_codes = image_buffer + r.codes_offset;
    uint8_t* copy = image_buffer + s.copy_area_offset + r.copy_offset;
    uint8_t* block = base + r.output_offset;
    for (uint32_t row = 0; row < 8; ++row) {
      for (uint32_t column = 0; column < 8; ++column) {
        const uint32_t q = SubBlockIndex(row, column);
        uint8_t* at = block + row * stride + 2 * column;
        const uint16_t p = LoadPixel(at);
        // Each covered pixel is saved before any effect is painted over it.
        StorePixel(copy + 2 * q, p);
        const uint8_t code = block_codes[q];
        if ((code & 0x40) == 0) continue;
        // The overlay's pixel at this place: only codes 0x40-0x42 use it,
        // and only pixels inside the image carry codes.
        uint16_t image_pixel = p;
        const int64_t ix = int64_t(bc) * 8 + column - x_in_cell, iy = int64_t(br) * 8 + row - y_in_cell;
        if (ix >= 0 && ix < int64_t(W) && iy >= 0 && iy < int64_t(H)) {
          const size_t at_pixel = size_t(iy) * W + size_t(ix);
          if (at_pixel < overlay_pixels) image_pixel = LoadPixel(overlay + 2 * at_pixel);
        }
        StorePixel(at, ApplyConversionEffects(code, p, image_pixel));
      }
    }
    // Marks the block so the frame decoder draws it through the codes and the operation pass
    // visits it.
    r.output_offset |= kImageBlockFlag;
  }
  // Once set, a second attach fails until ImageFromBlocksGeneric is called with this same buffer.
  s.attached_buffer = image_buffer;
  s.attached_width = W;
  s.attached_height = H;
  return true;
}

bool ImageFromBlocksGeneric(GenericState* state, uint8_t* image_buffer, size_t buffer_bytes, uint8_t* output) {
  GenericState& s = *state;
  if (s.open_flags & kGenericNoImages) return false;
  if (s.attached_buffer == nullptr || s.attached_buffer != image_buffer || output == nullptr) return false;
  const uint32_t W = s.attached_width, H = s.attached_height;
  int32_t w_stored, h_stored;
  if (GetFrameBufferSizeGeneric(int32_t(W), int32_t(H), &w_stored, &h_stored) > buffer_bytes) return false;
  // No later frame runs the operation pass on a buffer being given back.
  s.has_operations = 0;

  const uint32_t across = W / 8 + 1;
  // Example: with W = 64, placement 5 x 72 + 3 = 363 gives x 3 and y 5.
  const uint32_t x_in_cell = s.image_cell_placement % (W + 8), y_in_cell = s.image_cell_placement / (W + 8);
  std::vector<uint8_t> codes(size_t(W) * H);
  // Gathered into a separate vector because the row-major codes overwrite the buffer only at the
  // end; the window's margin is dropped.
  for (uint32_t iy = 0; iy < H; ++iy) {
    for (uint32_t ix = 0; ix < W; ++ix) {
      const uint32_t X = ix + x_in_cell, Y = iy + y_in_cell;
      const size_t block = size_t(across) + size_t(Y / 8) * across + X / 8;
      codes[size_t(iy) * W + ix] = image_buffer[block * 64 + SubBlockIndex(Y & 7, X & 7)];
    }
  }

  const uint32_t stride = uint32_t(s.output_blocks_across) * 16;
  uint8_t* base = output + s.placement_offset;
  for (uint32_t n = 0; n < s.record_count; ++n) {
    OutputBlockRecord& r = s.records[n];
    if (r.output_offset == kBlockListEnd) break;
    if (r.output_offset < 0 || !(r.output_offset & kImageBlockFlag)) continue;
    // The flag is cleared even when the block no longer fits, so no block stays marked after
    // detaching.
    r.output_offset &= ~kImageBlockFlag;
    if (!GenericBlockFits(s, uint32_t(r.output_offset) & kOffsetMask)) continue;
    if (uint64_t(s.copy_area_offset) + r.copy_offset + 128 > buffer_bytes) continue;
    const uint8_t* copy = image_buffer + s.copy_area_offset + r.copy_offset;
    uint8_t* block = base + (r.output_offset & kOffsetMask);
    for (uint32_t row = 0; row < 8; ++row) {
      for (uint32_t column = 0; column < 8; ++column) {
        // The copy was taken at attach and refreshed by each decoded frame with its pixels as
        // decoded, so the output is left without the effects.
        StorePixel(block + row * stride + 2 * column, LoadPixel(copy + 2 * SubBlockIndex(row, column)));
      }
    }
  }
  // Gives the caller back its row-major codes in the buffer's first W x H bytes.
  std::copy(codes.begin(), codes.end(), image_buffer);
  s.attached_buffer = nullptr;
  return true;
}
