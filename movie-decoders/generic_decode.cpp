// The generic frame decoder: the format-124 block stream (read through the
// shared stream core) drawn into the output picture, each pixel of a block
// covered by an attached image stored by its effect code, then the operation
// pass over the covered blocks.
#include <cstring>

#include "movie-decoders/generic_output.h"

namespace {

struct DrawNothing {
  void operator()(uint32_t, const CodebookEntry&) const {}
};

// Sub-block k's top-left pixel, in bytes from the block's top-left pixel.
inline uint32_t SubBlockPlace(uint32_t k, uint32_t stride) { return (k >> 2) * 2 * stride + (k & 3) * 4; }

inline void DrawEntryPlain(uint8_t* block, uint32_t stride, uint32_t k, const CodebookEntry& e) {
  uint8_t* p = block + SubBlockPlace(k, stride);
  StorePixel(p, e.pixel[0]);
  StorePixel(p + 2, e.pixel[1]);
  StorePixel(p + stride, e.pixel[2]);
  StorePixel(p + stride + 2, e.pixel[3]);
}

// A block covered by the image: its codes, and its pixels as decoded
// (block_written_pixels), both in sub-block order.
struct CoveredBlock {
  uint8_t codes[64];
  uint16_t written[64];
};

inline void DrawEntryWithCodes(uint8_t* block, uint32_t stride, uint32_t k, const CodebookEntry& e, CoveredBlock* b) {
  uint8_t* p = block + SubBlockPlace(k, stride);
  const uint8_t* codes = b->codes + 4 * k;
  uint32_t word;
  std::memcpy(&word, codes, 4);
  if ((word & 0x40404040u) == 0) {
    DrawEntryPlain(block, stride, k, e);
  } else {
    uint8_t* places[4] = {p, p + 2, p + stride, p + stride + 2};
    for (uint32_t i = 0; i < 4; ++i) {
      const EffectStore s = StoreWithEffect(codes[i], e.pixel[i]);
      if (s.write) StorePixel(places[i], s.pixel);
    }
  }
  // The copy always receives the entry as decoded.
  for (uint32_t i = 0; i < 4; ++i) b->written[4 * k + i] = e.pixel[i];
}

// The image buffer's parts of a covered record, or null when they do not lie
// inside the buffer.
struct ImageParts {
  uint8_t* codes = nullptr;
  uint8_t* copy = nullptr;
};
ImageParts PartsOf(const GenericState& s, const OutputBlockRecord& r, uint8_t* image, size_t image_bytes) {
  if (image == nullptr) return {};
  const uint64_t codes_end = uint64_t(r.codes_offset) + 64;
  const uint64_t copy_at = uint64_t(s.copy_area_offset) + r.copy_offset;
  if (codes_end > image_bytes || copy_at + 128 > image_bytes) return {};
  return {image + r.codes_offset, image + copy_at};
}

// Pixel p of a block in sub-block order: its row and column.
inline uint32_t RowOf(uint32_t p) { return 2 * (p >> 4) + ((p >> 1) & 1); }
inline uint32_t ColumnOf(uint32_t p) { return 2 * ((p >> 2) & 3) + (p & 1); }

struct OperationPass {
  const GenericState& s;
  uint8_t* output;
  uint8_t* base;   // output + placement_offset
  uint32_t stride;
  uint8_t* image;
  size_t image_bytes;
  const uint8_t* mix;
  int32_t blend_base;

  // The copied pixel one row down and one column right of (row, column) of
  // window block (bc, br), held at the code window's right and bottom edge.
  uint16_t Neighbour(uint32_t bc, uint32_t br, uint32_t row, uint32_t column) const {
    const uint32_t across = s.image_blocks_across_plus_one, down = s.image_blocks_down_plus_one;
    uint32_t wx = bc * 8 + column + 1, wy = br * 8 + row + 1;
    if (wx >= across * 8) wx = across * 8 - 1;
    if (wy >= down * 8) wy = down * 8 - 1;
    const uint64_t at = uint64_t(s.copy_area_offset) + uint64_t((wy >> 3) * across + (wx >> 3)) * 128 +
                        2 * SubBlockIndex(wy & 7, wx & 7);
    if (at + 2 > image_bytes) return 0;
    return LoadPixel(image + at);
  }

  void Block(const OutputBlockRecord& r) {
    const ImageParts parts = PartsOf(s, r, image, image_bytes);
    const uint32_t across = s.image_blocks_across_plus_one;
    if (parts.codes == nullptr || across == 0) return;
    const uint32_t window_block = r.copy_offset / 128;
    const uint32_t bc = window_block % across, br = window_block / across;
    uint8_t* block = base + (r.output_offset & kOffsetMask);
    for (uint32_t p = 0; p < 64; p += 4) {
      uint32_t word;
      std::memcpy(&word, parts.codes + p, 4);
      if (word == 0) continue;   // four pixels without codes
      for (uint32_t q = p; q < p + 4; ++q) {
        const uint8_t code = parts.codes[q];
        // KEPT: the mean is worked out only for a mean code among the block's
        // first four pixels; a mean code elsewhere shows the mean last worked
        // out, for this block or an earlier one.
        if (q < 4 && code == kOpBlockMean) BlockMeanGeneric(parts.copy);
        if ((code & 0xC0) != 0x80 || code > kOpLast) continue;   // 0xA5-0xBF have no operation
        const uint32_t row = RowOf(q), column = ColumnOf(q);
        uint8_t* at = block + row * stride + 2 * column;
        const uint16_t P = LoadPixel(parts.copy + 2 * q);
        const uint8_t* mix_at = mix != nullptr ? mix + (at - output) : nullptr;
        uint16_t result;
        if (code == kOpEmboss) {
          result = AveragePixels(P, uint16_t(Neighbour(bc, br, row, column) ^ generic_layout.channel_mask));
        } else if (code == kOpBlockMean) {
          result = block_mean_colour;
        } else if (mix_at == nullptr) {
          continue;   // the pixel needs the mix picture: left as decoded
        } else if (code == kOpAverage) {
          result = AveragePixels(P, LoadPixel(mix_at));
        } else if (code == kOpTakeBlendPicture) {
          result = LoadPixel(mix_at);
        } else {
          const int64_t j =
              code == kOpBlendAtPhase ? int64_t(blend_base) : int64_t(code) - kOpBlendRamp + int64_t(blend_base);
          if (j < 0 || j > 63) continue;   // outside BlendTable: left as decoded
          result = BlendPixelsGeneric(uint32_t(j), LoadPixel(mix_at), P);
        }
        StorePixel(at, result);
      }
    }
  }
};

}   // namespace

void DecodeFrameGeneric(const uint8_t* data, size_t bytes, uint8_t* output, CodebookSet* codebooks,
                        const GenericState* state, uint8_t* image_buffer, size_t image_bytes,
                        const uint8_t* mix_picture, int32_t blend_base) {
  generic_last_frame = GenericFrameReport{};
  if (state == nullptr || codebooks == nullptr || output == nullptr || data == nullptr) {
    generic_last_frame.end = GenericFrameEnd::kRefused;
    return;
  }
  const GenericState& s = *state;
  const uint8_t* header = data - kFrameHeaderBytes;
  const uint32_t flags =
      uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 | uint32_t(header[3]) << 24;
  const uint32_t block_count = s.record_count;
  BlockLoopState loop;
  BlockLoopStart(&loop, data, bytes);
  FrameContext frame;
  const int32_t effect = s.effect_mode;
  auto build = [effect](uint32_t pattern, uint32_t a, uint32_t b) {
    return MakeEntryGeneric(pattern, uint16_t(a), uint16_t(b), effect);
  };
  switch (StartFrame(flags, &loop.reader, codebooks, block_count, build, &frame)) {
    case FrameStart::kSkip:
      generic_last_frame.end = GenericFrameEnd::kSkipped;
      return;
    case FrameStart::kStop:
      generic_last_frame.end = GenericFrameEnd::kStopped;
      generic_last_frame.bits_read = BitReaderPosition(loop.reader);
      return;
    case FrameStart::kDecode:
      break;
  }

  const uint32_t stride = uint32_t(s.output_blocks_across) * 16;
  uint8_t* base = output + s.placement_offset;
  GenericFrameEnd end = GenericFrameEnd::kStopped;
  CoveredBlock covered;
  for (;;) {
    if (!ReadAdvance(&loop)) break;
    if (loop.block_index >= block_count) {
      end = GenericFrameEnd::kFinished;
      break;
    }
    const OutputBlockRecord& r = s.records[loop.block_index];
    if (r.output_offset == kBlockListEnd) {
      end = GenericFrameEnd::kFinished;
      break;
    }
    const uint32_t offset = uint32_t(r.output_offset) & kOffsetMask;
    bool ok;
    if (r.output_offset < 0 || !GenericBlockFits(s, offset)) {
      ok = DecodeBlockSyntax(&loop, frame, DrawNothing{});
    } else {
      uint8_t* block = base + offset;
      ++generic_last_frame.blocks_drawn;
      const ImageParts parts =
          (r.output_offset & kImageBlockFlag) ? PartsOf(s, r, image_buffer, image_bytes) : ImageParts{};
      if (parts.codes != nullptr) {
        std::memcpy(covered.codes, parts.codes, 64);
        for (uint32_t i = 0; i < 64; ++i) covered.written[i] = LoadPixel(parts.copy + 2 * i);
        ok = DecodeBlockSyntax(&loop, frame, [block, stride, &covered](uint32_t k, const CodebookEntry& e) {
          DrawEntryWithCodes(block, stride, k, e, &covered);
        });
        for (uint32_t i = 0; i < 64; ++i) StorePixel(parts.copy + 2 * i, covered.written[i]);
      } else {
        ok = DecodeBlockSyntax(
            &loop, frame, [block, stride](uint32_t k, const CodebookEntry& e) { DrawEntryPlain(block, stride, k, e); });
      }
    }
    if (!ok) break;
  }
  generic_last_frame.end = end;
  generic_last_frame.bits_read = BitReaderPosition(loop.reader);

  if (s.has_operations == 0 || image_buffer == nullptr) return;
  OperationPass pass{s, output, base, stride, image_buffer, image_bytes, mix_picture, blend_base};
  for (uint32_t n = 0; n < s.record_count; ++n) {
    const OutputBlockRecord& r = s.records[n];
    if (r.output_offset == kBlockListEnd) break;
    if (r.output_offset < 0 || !(r.output_offset & kImageBlockFlag)) continue;
    if (!GenericBlockFits(s, uint32_t(r.output_offset) & kOffsetMask)) continue;
    pass.Block(r);
    ++generic_last_frame.operation_blocks;
  }
}
