// The generic output module of the format-124 decoder: decodes a movie into
// an output picture of 16-bit pixels in any RGB layout (the movie player's
// buffer mode), with a picture-wide colour effect applied to every codebook
// colour and per-pixel effects given by an attached image.
//
// Words used throughout, since two kinds of buffer take part:
// - the OUTPUT picture (the movie player's "surface" or own frame buffer):
//   16-bit pixels, row after row, output_blocks_across x 16 bytes a row;
// - the IMAGE BUFFER of an attached image (`MovieImage`'s code buffer): the
//   caller's effect codes, which attaching rearranges into 8x8-block order
//   (the code window, or control plane) next to a copy area (the pixel plane)
//   that keeps the decoded pixels of every covered block (`block_pixel_copy`).
//
// Set-up (`SetupOutputGeneric`) fills the `GenericState` and the module-wide
// tables; then an image may be attached (`BlocksFromImageGeneric`), frames
// decoded (`DecodeFrameGeneric`) and the image detached
// (`ImageFromBlocksGeneric`). One configuration is active at a time: the
// tables, the block mean and the working values are module-wide, and the
// routines run one after another on the caller's thread.
//
// Nothing the caller hands in is trusted to fit: every routine is told (or
// works out from the state) how large its buffers are, and a request that
// would reach past one is refused or clipped, never carried out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "movie/format124/format124_stream.h"
#include "movie/format124/pixel_layout.h"

// ---------------------------------------------------------------------------
// Pixel layouts (PixelLayout: bits per pixel, then shift and size of an
// extra field, red, green and blue) the movie player sets.
constexpr PixelLayout kLayoutRgb555 = {16, 0, 0, 10, 5, 5, 5, 0, 5};
constexpr PixelLayout kLayoutRgb565 = {16, 0, 0, 11, 5, 5, 6, 0, 5};

// ---------------------------------------------------------------------------
// GenericState: a header of thirteen fields, then one OutputBlockRecord
// (GenericBlockRecord) per 8x8 source block of the movie, in raster order.
constexpr int32_t kImageBlockFlag = 0x40000000;   // image_block_flag: the block is covered by the image
constexpr int32_t kOffsetMask = 0x3FFFFFFF;       // an offset without its flag bits

struct OutputBlockRecord {
  int32_t output_offset = 0;   // bytes from output + placement_offset; kBlockNotDrawn; kBlockListEnd
  uint32_t codes_offset = 0;   // the block's 64 codes in the image buffer
  uint32_t copy_offset = 0;    // the block's block_pixel_copy from the start of the copy area
  int32_t output_column = 0;   // output block column and row (shown blocks)
  int32_t output_row = 0;
};

constexpr uint32_t kGenericStateHeaderBytes = 52;
constexpr uint32_t kGenericRecordBytes = 20;

// Open flags the module reads (the low nibble of the codec's flags).
constexpr uint32_t kGenericKeepInside = 0x01;   // show the blocks inside the clip window, not those outside
constexpr uint32_t kGenericClearFill = 0x04;    // fill the shown blocks with the clear colour at set-up
constexpr uint32_t kGenericNoImages = 0x08;     // attach and detach do nothing

struct GenericState {
  // Header fields 1 to 13.
  int32_t source_blocks_across = 0;
  int32_t source_blocks_down = 0;
  int32_t output_blocks_across = 0;
  uint32_t open_flags = 0;
  uint32_t image_cell_placement = 0;           // where the image's first code lies in the code window
  int32_t effect_mode = 0;                     // ColourEffect, 0 to 17
  uint32_t copy_area_offset = 0;               // the copy area (pixel plane) in the image buffer
  uint32_t image_blocks_down_plus_one = 0;     // D: code-window blocks down
  uint32_t image_blocks_across_plus_one = 0;   // A: code-window blocks across
  int32_t output_blocks_down = 0;
  uint32_t copy_row_offset = 0;    // bytes from a copy-area block to the one below, less 128
  uint32_t has_operations = 0;     // the attached image holds a code 0x80-0xBF
  uint32_t placement_offset = 0;   // bytes: the placement's part below a whole block

  // Records: as many as the player's allocation holds; the set-up fills
  // `record_count` of them.
  std::vector<OutputBlockRecord> records;
  uint32_t record_count = 0;

  // The image the state's records are marked for (null: none), and its
  // geometry, so that detaching works on the buffer that was attached.
  const uint8_t* attached_buffer = nullptr;
  uint32_t attached_width = 0, attached_height = 0;
};

// A state with room for the records a byte size (from GetStateSizeGeneric)
// holds; null when out of memory.
GenericState* NewGenericState(uint64_t bytes);
void FreeGenericState(GenericState* state);

// Bytes of the output picture the state describes.
inline size_t GenericOutputBytes(const GenericState& s) {
  if (s.output_blocks_across <= 0 || s.output_blocks_down <= 0) return 0;
  return size_t(s.output_blocks_across) * 16 * size_t(s.output_blocks_down) * 8;
}

// Whether the block of a record's offset (flags cleared) lies wholly inside
// the output, placement below a block included.
inline bool GenericBlockFits(const GenericState& s, uint32_t offset) {
  const uint64_t stride = uint64_t(s.output_blocks_across > 0 ? s.output_blocks_across : 0) * 16;
  return uint64_t(s.placement_offset) + offset + 7 * stride + 16 <= GenericOutputBytes(s);
}

// ---------------------------------------------------------------------------
// Module-wide values derived from the pixel layout by the set-up.
struct GenericLayoutValues {
  uint16_t extra_mask = 0;   // extra_pair_mask
  uint16_t red_mask = 0, green_mask = 0, blue_mask = 0;
  uint16_t red_green_mask = 0, red_blue_mask = 0, green_blue_mask = 0;
  uint32_t red_mask_x32 = 0, green_mask_x32 = 0, blue_mask_x32 = 0;
  uint16_t channel_mask = 0;   // colour mask F: red, green and blue
  uint16_t half_mask = 0;      // H: every channel without its lowest bit
  uint16_t low_bit_mask = 0;   // Lb: the lowest bit of every channel
  uint16_t clear_pixel = 0;    // clear_pixel_pair: black, or white for the negative effects
  // output_channel_layout: red size, red shift, blue size, blue shift, green size, green shift.
  uint8_t output_channel_layout[6] = {};
  uint8_t grey_high_table[256] = {};     // grey index part of a pixel's high byte
  uint8_t grey_low_table[256] = {};      // ... and of its low byte
  uint16_t grey_ramp[64] = {};           // the grey pixel of every index (level = index / 2)
  uint16_t false_colour_ramp[32] = {};   // FalseColourRamp: blue through green to red
};
extern GenericLayoutValues generic_layout;

// The module's block mean value: kept between blocks and frames, 0 at start.
extern uint16_t block_mean_colour;

// What the last DecodeFrameGeneric call did, for tests and tools.
enum class GenericFrameEnd : uint8_t { kNone, kSkipped, kFinished, kStopped, kRefused };
struct GenericFrameReport {
  GenericFrameEnd end = GenericFrameEnd::kNone;
  uint64_t bits_read = 0;   // stream bits consumed
  uint32_t blocks_drawn = 0;
  uint32_t operation_blocks = 0;   // attached blocks the effect pass visited
};
extern GenericFrameReport generic_last_frame;

// Program-start values of the module's tables, block mean and report.
void GenericOutputToProgramStart();

// ---------------------------------------------------------------------------
// Output set-up.

// ColourEffect modes of the codebook colours.
constexpr int32_t kColourEffectCount = 18;

// Fills the state and the module-wide values for a movie of w x h pixels
// placed at (x, y) in an output of output_w x output_h pixels, with a clip
// window (a width or height under 8 reaches the output's edge). `output` is
// read only for the clear fill (flag 0x04) and must then hold
// GenericOutputBytes(*state) bytes. Blocks whose placed pixels would reach
// past the output are not shown.
void SetupOutputGeneric(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_w,
                        int32_t clip_h, uint32_t flags, GenericState* state, int32_t output_w, int32_t output_h,
                        uint8_t* output, const PixelLayout& layout, int32_t effect);

// The grey pixel of p in the output layout.
inline uint16_t GreyOfPixel(uint16_t p) {
  const GenericLayoutValues& v = generic_layout;
  return v.grey_ramp[v.grey_high_table[p >> 8] + v.grey_low_table[p & 0xFF]];
}

// ---------------------------------------------------------------------------
// Codebook entries and the colour effects (on 15-bit colours).

// The 15-bit grey of each 15-bit half of a pair.
uint32_t MakeGreyGeneric(uint32_t pair);
// A stream colour after ColourEffect `effect` (modes outside 0-17 leave it).
uint16_t ApplyColourEffect(int32_t effect, uint16_t colour);
// A 15-bit colour in the output layout, extra field set.
uint16_t ConvertColourGeneric(uint16_t colour);
// The entry of pattern p (pixel i is colour B when bit i is set, else A),
// both colours through the current effect and layout.
CodebookEntry MakeEntryGeneric(uint32_t pattern, uint16_t colour_a, uint16_t colour_b, int32_t effect);
// Reads `count` entries (34 bits each) into `destination`. False when the
// stream ran out first.
bool ReadCodebookEntriesGeneric(BitReader* reader, CodebookEntry* destination, uint32_t count, int32_t effect);

// ---------------------------------------------------------------------------
// Pixel operations in the output layout.

// Per channel the floor of the mean of u and v; bits outside the channels 0.
inline uint16_t AveragePixels(uint16_t u, uint16_t v) {
  const GenericLayoutValues& m = generic_layout;
  const uint32_t sum = uint32_t(u & m.half_mask) + uint32_t(v & m.half_mask);
  return uint16_t((sum >> 1) + (u & v & m.low_bit_mask));
}
// Blend of BlendTable entry j (0-63): a weighted w(j)/32, b (32 - w(j))/32,
// w(j) = j up to 32, 64 - j above.
uint16_t BlendPixelsGeneric(uint32_t j, uint16_t a, uint16_t b);
// GreyEffect n (0-15) of a grey pixel g.
uint16_t ApplyGreyEffectGeneric(uint32_t n, uint16_t g);
// The per-channel mean of a block's 64 copied pixels (128 bytes, little-
// endian) into block_mean_colour.
void BlockMeanGeneric(const uint8_t* block_pixels);

// The store rule of the effect codes (EffectCode, PixelControl) on a newly
// decoded pixel: whether to write, and what.
struct EffectStore {
  bool write;
  uint16_t pixel;
};
EffectStore StoreWithEffect(uint8_t code, uint16_t decoded);
// The conversion rule at attach time on a pixel already in the output;
// `image_pixel` is the overlay's pixel at that place (for codes 0x40-0x42).
uint16_t ApplyConversionEffects(uint8_t code, uint16_t pixel, uint16_t image_pixel);

// ChainOperation codes of the effect pass.
enum ChainOperation : uint8_t {
  kOpEmboss = 0x80,             // EmbossPixel
  kOpAverage = 0x81,            // AverageMixPixel
  kOpTakeBlendPicture = 0x82,   // CopyMixPixel
  kOpBlendAtPhase = 0x83,       // BlendBasePixel
  kOpBlockMean = 0x84,          // BlockMeanPixel
  kOpBlendRamp = 0x85,          // BlendStepPixel, 0x85 to 0xA4
  kOpLast = 0xA4,
};

// ---------------------------------------------------------------------------
// Frame decoding.

// Decodes one frame. `data` is the frame's bit stream (its FrameHeader lies
// in the 8 bytes before it) and `bytes` how much of it may be read. The
// output holds GenericOutputBytes(*state) bytes; so does `mix_picture`
// (blend_picture) when not null. `image_buffer` is the attached image's
// buffer of `image_bytes` (null when none: covered blocks are then drawn as
// uncovered ones). `blend_base` (blend_phase) is added to blend codes.
void DecodeFrameGeneric(const uint8_t* data, size_t bytes, uint8_t* output, CodebookSet* codebooks,
                        const GenericState* state, uint8_t* image_buffer, size_t image_bytes,
                        const uint8_t* mix_picture, int32_t blend_base);

// ---------------------------------------------------------------------------
// Images.

// The state's size for a movie; stores the size rounded up to multiples of 8.
uint64_t GetStateSizeGeneric(int32_t width, int32_t height, int32_t* out_width, int32_t* out_height);
// An image buffer's size; stores the image size rounded up to multiples of 8.
uint64_t GetFrameBufferSizeGeneric(int32_t width, int32_t height, int32_t* out_width, int32_t* out_height);

// Attaches an image of width x height (multiples of 8) at (x, y): its codes
// (width x height bytes at the buffer's start) go into block order, the
// covered output pixels into the copy area, and the codes' fixed effects onto
// the output. `overlay` holds width x height pixels in `overlay_bytes` (codes
// 0x40-0x42 whose pixel it does not hold leave the output pixel). Refused
// (nothing changes) when an image is attached already, the size is not a
// multiple of 8 or the buffer is smaller than GetFrameBufferSizeGeneric.
// Returns whether it attached.
bool BlocksFromImageGeneric(GenericState* state, uint8_t* image_buffer, size_t buffer_bytes, uint8_t* output, int32_t x,
                            int32_t y, int32_t width, int32_t height, const uint8_t* overlay, size_t overlay_bytes);
// Detaches the image attached from this buffer: codes back in scanline
// order, the kept pixels back onto the output. Returns whether it detached.
bool ImageFromBlocksGeneric(GenericState* state, uint8_t* image_buffer, size_t buffer_bytes, uint8_t* output);

// ---------------------------------------------------------------------------
// Whole-picture operations on pictures of the output's size (w = output
// blocks across x 8, h = output blocks down x 8); enlarged pictures are 2w x
// 2h. Source and destination are separate pictures.

enum class CopyBlocksMode : int32_t { kCopy = 0, kEmboss = 1, kSoften = 2 };
void CopyBlocksGeneric(const GenericState& state, const uint8_t* source, uint8_t* destination, CopyBlocksMode mode,
                       int32_t x, int32_t y, int32_t width, int32_t height);
void SmoothPictureGeneric(const GenericState& state, const uint8_t* source, uint8_t* destination);
void DoubleWidthGeneric(const GenericState& state, const uint8_t* source, uint8_t* destination);
void DoubleWidthSmoothGeneric(const GenericState& state, const uint8_t* source, uint8_t* destination);
void DoubleSizeSmoothGeneric(const GenericState& state, const uint8_t* source, uint8_t* destination);
int32_t ZeroSizesGeneric(int32_t a, int32_t b, int32_t* out1, int32_t* out2);
void EmptyEntryGeneric();
void EmptyEntry2Generic();

// ---------------------------------------------------------------------------
// Sub-block order of a block's 64 codes and pixels: pixel (row, column) at
// 16 x (row / 2) + 4 x (column / 2) + 2 x (row mod 2) + (column mod 2).
inline uint32_t SubBlockIndex(uint32_t row, uint32_t column) {
  return 16 * (row >> 1) + 4 * (column >> 1) + 2 * (row & 1) + (column & 1);
}

// Little-endian pixels in byte buffers.
inline uint16_t LoadPixel(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void StorePixel(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
