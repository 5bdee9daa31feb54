/*
 * Makes and frees overlay images for buffer-mode decoding, and hands them to or takes them back
 * from the generic decoder. The codec context's image_attached flag, set by attach and cleared by
 * detach, allows one attached image at a time.
 */
#include "movie/movie_image.h"

#include <cstdlib>
#include <new>

MovieImage* RplNewImage(int32_t width, int32_t height) {
  auto* image = new (std::nothrow) MovieImage;
  if (image == nullptr) return nullptr;
  image->width = width;
  image->height = height;
  // This call also fills the rounded width and height. A size of 0 leaves no buffer, so the image
  // is deleted and null is returned.
  const uint32_t bytes = RplGetFrameBufferSizeGeneric(width, height, &image->rounded_width, &image->rounded_height);
  image->frame_buffer = bytes == 0 ? nullptr : static_cast<uint8_t*>(std::calloc(bytes, 1));
  if (image->frame_buffer == nullptr) {
    delete image;
    return nullptr;
  }
  return image;
}

void RplFreeImage(MovieImage* image) {
  if (image == nullptr) return;
  std::free(image->frame_buffer);
  delete image;
}

uint8_t* RplImageFrameBuffer(const MovieImage* image) { return image == nullptr ? nullptr : image->frame_buffer; }

RplError RplAttachImage(MovieCodec* codec, MovieImage* image, uint8_t* surface) {
  MovieCodecContext& c = *codec->context;
  if (!c.buffer_mode) return kRplNoImageBuffer;
  // Nothing done is not success: the caller would think the image shows.
  if (image == nullptr || image->frame_buffer == nullptr) return kRplNoImage;
  if (c.image_attached) return kRplImageAttached;
  const RplError error = RplBlocksFromImageGeneric(c.generic_state, image->frame_buffer, surface, image->x, image->y,
                                                   image->rounded_width, image->rounded_height, image->overlay);
  if (error != kRplOk) return error;
  // The flag is set only after the generic conversion succeeds, so a refused image leaves the
  // codec open to another attach.
  c.image_attached = 1;
  return kRplOk;
}

RplError RplDetachImage(MovieCodec* codec, MovieImage* image, uint8_t* surface) {
  MovieCodecContext& c = *codec->context;
  if (!c.buffer_mode) return kRplNoImageBuffer;
  // With no image, or nothing attached, detach changes nothing and reports success, so repeated
  // detaches do no harm.
  if (image == nullptr || image->frame_buffer == nullptr || !c.image_attached) return kRplOk;
  const RplError error = RplImageFromBlocksGeneric(c.generic_state, image->frame_buffer, surface);
  if (error != kRplOk) return error;
  c.image_attached = 0;
  return kRplOk;
}
