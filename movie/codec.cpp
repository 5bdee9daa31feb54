/*
 * Creates, opens, sets up and frees the movie codec handle, and sends each frame to one of five
 * decoders. RplOpenCodec allocates the handle with its three codebooks and stores the movie size
 * and placement. In buffer mode it then sizes a generic state; otherwise it sizes a block list for
 * the direct decoders. RplSetupOutput must run before frames are decoded: it picks the decoder,
 * sets the bank window or pixel format once per codec, and rebuilds the block list or generic
 * records from the stored placement. RplDecodeFrame then bounds the current frame by its buffer's
 * end and passes the data after the header to the chosen decoder.
 */
#include "movie/codec.h"

#include <cstdlib>
#include <new>

#include "movie-decoders/decode_normal.h"
#include "movie-decoders/generic_output.h"
#include "movie/decode_double.h"
#include "movie/movie_display.h"
#include "movie/movie_image.h"
#include "movie/rpl_state.h"

namespace {

// Words of each codebook (two per entry); twice as many with kFmvLargeCodebooks.
constexpr uint32_t kCodebookWords[3] = {0x4000, 76800, 0x40000};

// Nulls each pointer after freeing it, so calling this again frees nothing twice.
void FreeCodebooks(CodebookSet* set) {
  for (auto& book : set->codebook) {
    std::free(book);
    book = nullptr;
  }
}

bool DirectDouble(const MovieCodecContext& c) { return (c.open_flags & kFmvDoubleSize) != 0; }

}   // namespace

// On any failure *codec is left null and kRplNoCodecMemory is returned; a failed codebook
// allocation frees the half-built handle first.
RplError RplNewCodec(MovieCodec** codec, int32_t flags) {
  *codec = nullptr;
  auto* handle = new (std::nothrow) MovieCodec;
  if (handle == nullptr) return kRplNoCodecMemory;
  handle->context = new (std::nothrow) MovieCodecContext;
  if (handle->context == nullptr) {
    delete handle;
    return kRplNoCodecMemory;
  }
  const uint32_t scale = (flags & kFmvLargeCodebooks) ? 2 : 1;
  CodebookSet& set = handle->context->codebooks;
  for (int i = 0; i < 3; ++i) {
    // Without kFmvLargeCodebooks the books hold 0x2000, 38400 and 0x20000 entries; with it, twice
    // as many.
    const uint32_t entries = kCodebookWords[i] * scale / 2;
    set.codebook[i] = static_cast<CodebookEntry*>(std::malloc(entries * sizeof(CodebookEntry)));
    if (set.codebook[i] == nullptr) {
      RplFreeCodec(handle);
      return kRplNoCodecMemory;
    }
    for (uint32_t e = 0; e < entries; ++e) set.codebook[i][e] = kCodebookStartEntry;
    set.capacity[i] = entries;
  }
  *codec = handle;
  return kRplOk;
}

// A null handle or a handle without a context is accepted, so the open paths can call this on
// whatever they managed to build.
void RplFreeCodec(MovieCodec* codec) {
  if (codec == nullptr) return;
  if (codec->context != nullptr) {
    delete codec->context->block_list;
    FreeGenericState(codec->context->generic_state);
    FreeCodebooks(&codec->context->codebooks);
    delete codec->context;
  }
  delete codec;
}

// Closing cannot fail; the result is always kRplOk.
RplError RplCloseCodec(MovieCodec* codec) {
  RplFreeCodec(codec);
  return kRplOk;
}

// The list is sized in whole 32-bit words, all zero, so 10 bytes give 2 words; on failure *list is
// null again and kRplNoBlockListMemory is returned.
RplError RplAllocBlockList(uint32_t bytes, BlockList** list) {
  *list = new (std::nothrow) BlockList;
  if (*list == nullptr) return kRplNoBlockListMemory;
  try {
    (*list)->words.assign(bytes / 4, 0);
  } catch (const std::bad_alloc&) {
    delete *list;
    *list = nullptr;
    return kRplNoBlockListMemory;
  }
  return kRplOk;
}

RplError RplOpenCodec(MovieCodec** codec, int32_t width, int32_t height, int32_t x, int32_t y, int32_t clip_x,
                      int32_t clip_y, int32_t clip_width, int32_t clip_height, int32_t flags, int32_t* output_width,
                      int32_t* output_height) {
  const RplError error = RplNewCodec(codec, flags);
  if (error != kRplOk) return error;
  MovieCodecContext& c = *(*codec)->context;
  // The shared counter advances even when this open fails further down.
  c.codec_number = rpl_state.codec_counter++;
  c.width = width;
  c.height = height;
  // Runs while buffer_mode is still 0, so it stores clip_height as the output height; buffer mode
  // replaces that just below. It also stores the unconverted flags, which the next line
  // overwrites.
  RplSetPlacement(*codec, x, y, clip_x, clip_y, clip_width, clip_height, flags);
  // Without buffer mode, 0x08 becomes the direct double-size flag 0x40 (flags 0x08 become 0x40);
  // with 0x20 also set, 0x28 stays as it is.
  if (!(flags & kFmvBufferMode) && (flags & kFmvBufferDouble)) flags = (flags & ~kFmvBufferDouble) | kFmvDoubleSize;
  c.open_flags = flags;
  if (flags & kFmvBufferMode) {
    // The generic decoder's state, sized for the movie; the output is the
    // movie raised to multiples of 8, and the context keeps that size so the
    // set-up never describes more output than the own frame buffer holds.
    c.buffer_mode = 1;
    // Writes the output size, rounded up to multiples of 8, into *output_width and *output_height,
    // and returns the state's byte count.
    const uint64_t bytes = RplGetStateSizeGeneric(width, height, output_width, output_height);
    c.output_width = *output_width;
    c.output_height = *output_height;
    c.generic_state = NewGenericState(bytes);
    if (c.generic_state == nullptr) {
      RplFreeCodec(*codec);
      *codec = nullptr;
      // A failed state allocation reports the same error as a failed block list.
      return kRplNoBlockListMemory;
    }
    // Keeps only the low four flag bits; these, not open_flags, go to the generic set-up.
    c.low_flags = flags & 0xF;
    return kRplOk;
  }
  // Sizes are counted on unsigned values so a negative size cannot wrap into
  // a small list.
  const uint32_t w = uint32_t(width), h = uint32_t(height);
  uint32_t out_w = w + w % 8, out_h = h + h % 8;
  uint64_t bytes;
  if (flags & kFmvDoubleSize) {
    out_w *= 2;
    out_h *= 2;
    // The 8 bytes are the list's two header words. For example, a 320x240 movie gets 80*60*4+8 =
    // 19208 bytes in double size and 40*30*4+8 = 4808 bytes in normal size.
    bytes = uint64_t(w / 4) * (h / 4) * 4 + 8;
  } else {
    bytes = uint64_t(w / 8) * (h / 8) * 4 + 8;
  }
  *output_width = int32_t(out_w);
  *output_height = int32_t(out_h);
  // A size beyond 32 bits cannot be passed on, so it counts as an allocation failure.
  if (bytes > UINT32_MAX || RplAllocBlockList(uint32_t(bytes), &c.block_list) != kRplOk) {
    RplFreeCodec(*codec);
    *codec = nullptr;
    return kRplNoBlockListMemory;
  }
  c.low_flags = flags & 0xF;
  return kRplOk;
}

void RplSetPixelFormat(MovieCodec* codec, uint16_t bits, uint8_t extra_shift, uint8_t extra_size, uint8_t red_shift,
                       uint8_t red_size, uint8_t green_shift, uint8_t green_size, uint8_t blue_shift,
                       uint8_t blue_size) {
  codec->context->pixel_layout = {bits,        extra_shift, extra_size, red_shift, red_size,
                                  green_shift, green_size,  blue_shift, blue_size};
}

// Buffer mode decides before the bits per pixel do; any depth other than 15 selects an RGB565
// decoder.
MovieDecoder ChooseMovieDecoder(const MovieCodecContext& c, int32_t bits_per_pixel) {
  if (c.buffer_mode) return MovieDecoder::kGeneric;
  const bool rgb555 = bits_per_pixel == 15;
  if (DirectDouble(c)) return rgb555 ? MovieDecoder::kDouble555 : MovieDecoder::kDouble565;
  return rgb555 ? MovieDecoder::kNormal555 : MovieDecoder::kNormal565;
}

namespace {

// The direct decoders' three entry points, by MovieDecoder.
struct DirectDecoder {
  // Rows are indexed by the MovieDecoder value, so the table's order must match the enum's first
  // four members; kGeneric has no row and is handled before the table is used.
  void (*decode)(const uint8_t*, size_t, uint8_t*, CodebookSet*, const BlockList*);
  void (*set_bank_window)(int32_t, uint32_t);
  void (*build_block_list)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, BlockList*);
};
constexpr DirectDecoder kDirectDecoders[] = {
    {RplDecodeFrameDouble555, RplSetBankWindowDouble555, RplBuildBlockListDouble555},
    {RplDecodeFrameDouble565, RplSetBankWindowDouble565, RplBuildBlockListDouble565},
    {RplDecodeFrameNormal555, RplSetBankWindowNormal555, RplBuildBlockListNormal555},
    {RplDecodeFrameNormal565, RplSetBankWindowNormal565, RplBuildBlockListNormal565},
};

}   // namespace

// Refused with kRplDisplayClosed unless the display word reads open; a is passed on only to the
// generic set-up, as its effect.
RplError RplSetupOutput(MovieCodec* codec, uint8_t* surface, int32_t a) {
  if (rpl_state.display_word != kRplDisplayWordOpen) return kRplDisplayClosed;
  MovieCodecContext& c = *codec->context;
  const MovieDecoder decoder = ChooseMovieDecoder(c, rpl_display.bits_per_pixel);
  if (decoder == MovieDecoder::kGeneric) {
    // The pixel format is set on the first set-up only. A format set with RplSetPixelFormat before
    // then is replaced: 15 bpp gives 5-bit red at 10, green at 5 and blue at 0, and any other
    // depth gives a 6-bit green. A format set after the first set-up is kept.
    if (!c.set_up_done) {
      c.set_up_done = 1;
      if (rpl_display.bits_per_pixel == 15) {
        RplSetPixelFormat(codec, 16, 0, 0, 10, 5, 5, 5, 0, 5);
      } else {
        RplSetPixelFormat(codec, 16, 0, 0, 11, 5, 5, 6, 0, 5);
      }
    }
    if (c.generic_state != nullptr) {
      // The generic records and layout tables are rebuilt on every call from the stored placement
      // and output size.
      RplSetupOutputGeneric(c.width, c.height, c.x, c.y, c.clip_x, c.clip_y, c.clip_width, c.clip_height, c.low_flags,
                            c.generic_state, c.output_width, c.output_height, surface, &c.pixel_layout, a, 0, 0);
    }
    return kRplOk;
  }
  const DirectDecoder& direct = kDirectDecoders[size_t(decoder)];
  if (!c.set_up_done) {
    c.set_up_done = 1;
    // The bank window is set once per codec; later set-ups only rebuild the list.
    direct.set_bank_window(rpl_display.window_flag, uint32_t(rpl_display.granularity));
  }
  // The list is rebuilt on each call, so a placement stored by RplSetPlacement takes effect at the
  // next set-up.
  direct.build_block_list(c.width, c.height, c.x, c.y, c.clip_x, c.clip_y, c.clip_width, c.clip_height,
                          c.open_flags & kFmvKeepInside, c.block_list);
  return kRplOk;
}

RplError RplDecodeFrame(MovieCodec* codec, void* image, uint8_t* surface, const uint8_t* mix_picture, int32_t b) {
  MovieCodecContext& c = *codec->context;
  const MovieDecoder decoder = ChooseMovieDecoder(c, rpl_display.bits_per_pixel);
  // The length word sits in bytes 4 to 7, so a missing frame or fewer than 8 bytes decodes nothing
  // and still reports kRplOk.
  if (c.frame_pointer == nullptr || c.frame_limit == nullptr || c.frame_limit - c.frame_pointer < 8) {
    return kRplOk;
  }
  // The frame's length word covers its header; the buffer's end bounds what
  // a damaged length may claim.
  const uint8_t* p = c.frame_pointer;
  // Little-endian: bytes 0x10 0x00 0x00 0x00 read as 16.
  const uint32_t length = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
  const size_t left = size_t(c.frame_limit - p) - kFrameHeaderBytes;
  // A length below the header size yields no data; one larger than the buffer is cut to what is
  // left after the header.
  const size_t claimed = length >= kFrameHeaderBytes ? length - kFrameHeaderBytes : 0;
  const size_t bytes = claimed < left ? claimed : left;
  if (decoder == MovieDecoder::kGeneric) {
    // The image's buffer goes to the decoder only when it is the one
    // attached: the state's block offsets point into that buffer and no
    // other.
    const MovieImage* attached = static_cast<const MovieImage*>(image);
    uint8_t* image_buffer = nullptr;
    size_t image_bytes = 0;
    GenericState* state = c.generic_state;
    // Each condition must hold, or the decoder gets a null buffer of size 0.
    if (state != nullptr && attached != nullptr && attached->frame_buffer != nullptr && c.image_attached &&
        attached->frame_buffer == state->attached_buffer) {
      int32_t rw = 0, rh = 0;
      image_buffer = attached->frame_buffer;
      // The buffer's size comes from the state's attached width and height, not from the image
      // itself.
      image_bytes = size_t(
          RplGetFrameBufferSizeGeneric(int32_t(state->attached_width), int32_t(state->attached_height), &rw, &rh));
    }
    RplDecodeFrameGeneric(p + kFrameHeaderBytes, bytes, surface, &c.codebooks, state, image_buffer, image_bytes,
                          mix_picture, b, 0);
    return kRplOk;
  }
  kDirectDecoders[size_t(decoder)].decode(p + kFrameHeaderBytes, bytes, surface, &c.codebooks, c.block_list);
  return kRplOk;
}

// Stores the flags as given, without the kFmvBufferDouble conversion that RplOpenCodec applies,
// and always returns kRplOk. Because ChooseMovieDecoder reads kFmvDoubleSize from these flags, a
// new call can change the decoder chosen at the next set-up.
RplError RplSetPlacement(MovieCodec* codec, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_width,
                         int32_t clip_height, int32_t flags) {
  MovieCodecContext& c = *codec->context;
  c.x = x;
  c.y = y;
  c.clip_x = clip_x;
  c.clip_y = clip_y;
  c.clip_width = clip_width;
  c.clip_height = clip_height;
  // The output height slot takes the clip height, as at opening; in buffer
  // mode it stays the own frame buffer's height, which the generic set-up
  // must never exceed.
  if (!c.buffer_mode) c.output_height = clip_height;
  c.open_flags = flags;
  return kRplOk;
}

// ---- Decoder wrappers -------------------------------------------------------

void RplDecodeFrameDouble555(const uint8_t* stream, size_t bytes, uint8_t* surface, CodebookSet* books,
                             const BlockList* list) {
  DecodeFrameDouble(stream, bytes, surface, books, list);
}
void RplDecodeFrameDouble565(const uint8_t* stream, size_t bytes, uint8_t* surface, CodebookSet* books,
                             const BlockList* list) {
  DecodeFrameDouble565(stream, bytes, surface, books, list);
}
void RplSetBankWindowDouble555(int32_t window_flag, uint32_t granularity) {
  SetBankWindowDouble(window_flag, granularity);
}
void RplSetBankWindowDouble565(int32_t window_flag, uint32_t granularity) {
  SetBankWindowDouble565(window_flag, granularity);
}
void RplBuildBlockListDouble555(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y,
                                int32_t clip_w, int32_t clip_h, int32_t keep_inside, BlockList* list) {
  BuildBlockListDouble(w, h, x, y, clip_x, clip_y, clip_w, clip_h, keep_inside, list);
}
void RplBuildBlockListDouble565(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y,
                                int32_t clip_w, int32_t clip_h, int32_t keep_inside, BlockList* list) {
  BuildBlockListDouble565(w, h, x, y, clip_x, clip_y, clip_w, clip_h, keep_inside, list);
}
void RplDecodeFrameNormal555(const uint8_t* stream, size_t bytes, uint8_t* surface, CodebookSet* books,
                             const BlockList* list) {
  DecodeFrameNormal(stream, bytes, surface, books, list);
}
void RplDecodeFrameNormal565(const uint8_t* stream, size_t bytes, uint8_t* surface, CodebookSet* books,
                             const BlockList* list) {
  DecodeFrameNormal565(stream, bytes, surface, books, list);
}
void RplSetBankWindowNormal555(int32_t window_flag, uint32_t granularity) {
  SetBankWindowNormal(window_flag, granularity);
}
void RplSetBankWindowNormal565(int32_t window_flag, uint32_t granularity) {
  SetBankWindowNormal565(window_flag, granularity);
}
void RplBuildBlockListNormal555(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y,
                                int32_t clip_w, int32_t clip_h, int32_t keep_inside, BlockList* list) {
  BuildBlockListNormal(w, h, x, y, clip_x, clip_y, clip_w, clip_h, keep_inside, list);
}
void RplBuildBlockListNormal565(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y,
                                int32_t clip_w, int32_t clip_h, int32_t keep_inside, BlockList* list) {
  BuildBlockListNormal565(w, h, x, y, clip_x, clip_y, clip_w, clip_h, keep_inside, list);
}
// The two trailing values are ignored; layout is dereferenced, so it must not be null.
void RplSetupOutputGeneric(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_w,
                           int32_t clip_h, int32_t flags, GenericState* state, int32_t output_w, int32_t output_h,
                           uint8_t* surface, const PixelLayout* layout, int32_t effect, int32_t, int32_t) {
  SetupOutputGeneric(w, h, x, y, clip_x, clip_y, clip_w, clip_h, uint32_t(flags), state, output_w, output_h, surface,
                     *layout, effect);
}
void RplDecodeFrameGeneric(const uint8_t* stream, size_t bytes, uint8_t* surface, CodebookSet* books,
                           GenericState* state, uint8_t* image_buffer, size_t image_bytes, const uint8_t* mix_picture,
                           int32_t blend_base, int32_t) {
  // The trailing value is dropped.
  DecodeFrameGeneric(stream, bytes, surface, books, state, image_buffer, image_bytes, mix_picture, blend_base);
}
RplError RplBlocksFromImageGeneric(GenericState* state, uint8_t* frame_buffer, uint8_t* surface, int32_t x, int32_t y,
                                   int32_t width, int32_t height, uint16_t* overlay) {
  // Without a state nothing is attached and kRplImageRefused is returned.
  if (state == nullptr) return kRplImageRefused;
  int32_t rw = 0, rh = 0;
  const uint64_t buffer_bytes = GetFrameBufferSizeGeneric(width, height, &rw, &rh);
  // The overlay covers the rounded size at two bytes per pixel; a 100x50 image rounds to 104x56,
  // giving 11648 bytes. A null overlay passes 0.
  const bool done = BlocksFromImageGeneric(state, frame_buffer, size_t(buffer_bytes), surface, x, y, width, height,
                                           reinterpret_cast<const uint8_t*>(overlay),
                                           overlay != nullptr ? size_t(rw) * size_t(rh) * 2 : 0);
  return done ? kRplOk : kRplImageRefused;
}
RplError RplImageFromBlocksGeneric(GenericState* state, uint8_t* frame_buffer, uint8_t* surface) {
  if (state == nullptr) return kRplImageRefused;
  int32_t rw = 0, rh = 0;
  // Detaching sizes the buffer from the state's recorded attachment, not from caller values.
  const uint64_t buffer_bytes =
      GetFrameBufferSizeGeneric(int32_t(state->attached_width), int32_t(state->attached_height), &rw, &rh);
  return ImageFromBlocksGeneric(state, frame_buffer, size_t(buffer_bytes), surface) ? kRplOk : kRplImageRefused;
}
uint64_t RplGetFrameBufferSizeGeneric(int32_t width, int32_t height, int32_t* rounded_width, int32_t* rounded_height) {
  return GetFrameBufferSizeGeneric(width, height, rounded_width, rounded_height);
}
uint64_t RplGetStateSizeGeneric(int32_t width, int32_t height, int32_t* output_width, int32_t* output_height) {
  return GetStateSizeGeneric(width, height, output_width, output_height);
}
