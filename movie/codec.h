// The codec handle: one movie's video decoding. It holds the movie size, the
// placement and clip window on the screen, the open flags, the codebooks, the
// block list and the current frame in the ring buffer, and hands every frame
// to one of five decoders chosen by the display's bits per pixel and the open
// flags: the double-size or the normal-size direct decoder (each in RGB555 or
// RGB565), or, in buffer mode, the generic decoder, which decodes into the
// codec's own frame buffer (the game selects only the double-size one).
#pragma once
#include <cstddef>
#include <cstdint>

#include "movie/format124/format124_stream.h"
#include "movie/format124/pixel_layout.h"
#include "movie/rpl_error.h"

// FmvOpenFlags.
constexpr int32_t kFmvKeepInside = 0x01;       // blocks inside the clip window are drawn, not those outside
constexpr int32_t kFmvGenericFlag = 0x04;      // for the generic decoder only
constexpr int32_t kFmvBufferDouble = 0x08;     // double size; without buffer mode it becomes 0x40
constexpr int32_t kFmvLargeCodebooks = 0x10;   // codebooks of double capacity
constexpr int32_t kFmvBufferMode = 0x20;       // decode into an own frame buffer (generic decoder)
constexpr int32_t kFmvDoubleSize = 0x40;       // the double-size direct decoder
constexpr int32_t kFmvGameFlags = 0x45;

struct GenericState;

struct MovieCodecContext {
  PixelLayout pixel_layout;
  int32_t width = 0, height = 0;
  int32_t y = 0, x = 0;
  int32_t clip_y = 0, clip_x = 0, clip_width = 0, clip_height = 0;
  int32_t codec_number = 0;
  int32_t output_width = 0, output_height = 0;
  int32_t low_flags = 0;
  int32_t open_flags = 0;
  uint8_t* frame_pointer = nullptr;       // the current frame's FrameHeader
  const uint8_t* frame_limit = nullptr;   // first byte past the frame's buffer (set by the stream)
  BlockList* block_list = nullptr;
  GenericState* generic_state = nullptr;   // buffer mode: the generic decoder's state, in place of the list
  int32_t set_up_done = 0;
  int32_t image_attached = 0;
  int32_t buffer_mode = 0;
  CodebookSet codebooks;
};

struct FmvCodecExtra;
struct MovieCodec {
  MovieCodecContext* context = nullptr;
  FmvCodecExtra* extra = nullptr;
};

RplError RplOpenCodec(MovieCodec** codec, int32_t width, int32_t height, int32_t x, int32_t y, int32_t clip_x,
                      int32_t clip_y, int32_t clip_width, int32_t clip_height, int32_t flags, int32_t* output_width,
                      int32_t* output_height);
RplError RplCloseCodec(MovieCodec* codec);
RplError RplNewCodec(MovieCodec** codec, int32_t flags);
void RplFreeCodec(MovieCodec* codec);
RplError RplAllocBlockList(uint32_t bytes, BlockList** list);
void RplSetPixelFormat(MovieCodec* codec, uint16_t bits, uint8_t extra_shift, uint8_t extra_size, uint8_t red_shift,
                       uint8_t red_size, uint8_t green_shift, uint8_t green_size, uint8_t blue_shift,
                       uint8_t blue_size);
RplError RplSetupOutput(MovieCodec* codec, uint8_t* surface, int32_t a);
// In buffer mode `image` is a MovieImage: the attached one brings its effect
// codes to the frame (any other is not used); `mix_picture` is the second
// picture the image's mixing codes take their pixels from (null: none), in
// the output's layout and of the output's size (output width x output
// height 16-bit pixels, like the surface); b is the generic decoder's blend
// base. Direct decoders use none of them.
RplError RplDecodeFrame(MovieCodec* codec, void* image, uint8_t* surface, const uint8_t* mix_picture, int32_t b);
RplError RplSetPlacement(MovieCodec* codec, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_width,
                         int32_t clip_height, int32_t flags);

// Which decoder a frame goes to, by the display's bits per pixel and the flags.
enum class MovieDecoder { kDouble555, kDouble565, kNormal555, kNormal565, kGeneric };
MovieDecoder ChooseMovieDecoder(const MovieCodecContext& context, int32_t bits_per_pixel);

// Decoder wrappers: each passes its arguments on to one decoder routine.
void RplDecodeFrameDouble555(const uint8_t* stream, size_t bytes, uint8_t* surface, CodebookSet* books,
                             const BlockList* list);
void RplDecodeFrameDouble565(const uint8_t* stream, size_t bytes, uint8_t* surface, CodebookSet* books,
                             const BlockList* list);
void RplSetBankWindowDouble555(int32_t window_flag, uint32_t granularity);
void RplSetBankWindowDouble565(int32_t window_flag, uint32_t granularity);
void RplBuildBlockListDouble555(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y,
                                int32_t clip_w, int32_t clip_h, int32_t keep_inside, BlockList* list);
void RplBuildBlockListDouble565(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y,
                                int32_t clip_w, int32_t clip_h, int32_t keep_inside, BlockList* list);
void RplDecodeFrameNormal555(const uint8_t* stream, size_t bytes, uint8_t* surface, CodebookSet* books,
                             const BlockList* list);
void RplDecodeFrameNormal565(const uint8_t* stream, size_t bytes, uint8_t* surface, CodebookSet* books,
                             const BlockList* list);
void RplSetBankWindowNormal555(int32_t window_flag, uint32_t granularity);
void RplSetBankWindowNormal565(int32_t window_flag, uint32_t granularity);
void RplBuildBlockListNormal555(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y,
                                int32_t clip_w, int32_t clip_h, int32_t keep_inside, BlockList* list);
void RplBuildBlockListNormal565(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y,
                                int32_t clip_w, int32_t clip_h, int32_t keep_inside, BlockList* list);
void RplSetupOutputGeneric(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_w,
                           int32_t clip_h, int32_t flags, GenericState* state, int32_t output_w, int32_t output_h,
                           uint8_t* surface, const PixelLayout* layout, int32_t effect, int32_t unused1,
                           int32_t unused2);
void RplDecodeFrameGeneric(const uint8_t* stream, size_t bytes, uint8_t* surface, CodebookSet* books,
                           GenericState* state, uint8_t* image_buffer, size_t image_bytes, const uint8_t* mix_picture,
                           int32_t blend_base, int32_t reserved);
// The generic module's image attach and detach (kRplOk once done,
// kRplImageRefused when the module did nothing), and the sizes of an image's
// frame buffer and of the decoder's state for a movie, each rounding the size
// it is given up to multiples of 8.
RplError RplBlocksFromImageGeneric(GenericState* state, uint8_t* frame_buffer, uint8_t* surface, int32_t x, int32_t y,
                                   int32_t width, int32_t height, uint16_t* overlay);
RplError RplImageFromBlocksGeneric(GenericState* state, uint8_t* frame_buffer, uint8_t* surface);
uint64_t RplGetFrameBufferSizeGeneric(int32_t width, int32_t height, int32_t* rounded_width, int32_t* rounded_height);
uint64_t RplGetStateSizeGeneric(int32_t width, int32_t height, int32_t* output_width, int32_t* output_height);
