// The image a caller lays over a movie decoded into an own frame buffer
// (buffer mode): its control picture in the image's frame buffer, an overlay
// picture, and where it lies on the output. Attaching hands it to the
// generic decoder once; detaching gives the output back.
#pragma once
#include <cstdint>

#include "movie/codec.h"
#include "movie/rpl_error.h"

struct MovieImage {
  uint8_t* frame_buffer = nullptr;   // the control picture, then the generic decoder's planes
  uint16_t* overlay = nullptr;       // 16-bit pixels of the output layout, rounded width a row
  int32_t x = 0, y = 0;              // on the output, in pixels
  int32_t width = 0, height = 0;
  int32_t rounded_width = 0, rounded_height = 0;   // up to multiples of 8
};

// A new image with a frame buffer of the generic decoder's size for it, or
// null when it cannot be made (no memory, or no generic decoder to size it).
MovieImage* RplNewImage(int32_t width, int32_t height);
void RplFreeImage(MovieImage* image);
// The image's frame buffer, or null for a null image.
uint8_t* RplImageFrameBuffer(const MovieImage* image);

// Buffer mode only (kRplNoImageBuffer otherwise). Attach converts the image
// into the generic decoder's frame buffer; it fails when it cannot: an image
// without a frame buffer (kRplNoImage), one while an image is attached
// (kRplImageAttached), or one the generic module refuses (kRplImageRefused:
// sizes that are not those of its buffer, or open flag 0x08). Detach gives the
// output back when an image is attached, and fails (kRplImageRefused) for an
// image other than the attached one. While attached, the image passed to
// RplDecodeFrame brings the effect codes to every frame.
RplError RplAttachImage(MovieCodec* codec, MovieImage* image, uint8_t* surface);
RplError RplDetachImage(MovieCodec* codec, MovieImage* image, uint8_t* surface);
