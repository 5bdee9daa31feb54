// Fuzz target over the generic movie output with an image attached. The
// input: a mode byte (layout, placement, whether a mix picture is given),
// the colour effect, the blend base, 256 effect codes of a 16x16 image, then
// a run of frames (FrameHeader and stream, each as long as its length word
// says, cut to what is left) decoded in turn with codebooks that carry over.
// The image is detached at the end, and the pictures are doubled, smoothed
// and copied with the state the set-up made.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/game/program_start.h"
#include "movie-decoders/generic_output.h"
#include "tests/support/movie_writer.h"

namespace {

struct Placement {
  int32_t w, h, x, y, clip_x, clip_y, clip_w, clip_h, out_w, out_h, image_x, image_y;
  uint32_t flags;
};
const Placement kPlacements[] = {
    {64, 48, 0, 0, 0, 0, 0, 0, 64, 48, 8, 8, 0x01},
    {64, 48, 3, 5, 0, 0, 0, 0, 72, 56, 13, 10, 0x05},
    {64, 48, -13, -8, 8, 8, 32, 24, 64, 48, -5, -3, 0x01},
    {64, 48, 40, 30, 0, 0, 0, 0, 96, 64, 50, 40, 0x00},
    {100, 61, 0, 0, 0, 0, 0, 0, 104, 64, 88, 48, 0x01},
    {64, 48, 0, 0, 0, 0, 0, 0, 64, 48, 56, 40, 0x09},   // images refused
    {7, 7, 0, 0, 0, 0, 0, 0, 8, 8, 0, 0, 0x01},         // no blocks at all
    {160, 8, 0, 0, 0, 0, 0, 0, 160, 8, 0, 0, 0x01},
};
const PixelLayout kLayouts[] = {
    kLayoutRgb555, kLayoutRgb565, {16, 15, 1, 0, 5, 5, 5, 10, 5}, {16, 12, 4, 8, 4, 4, 4, 0, 4}};

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 3 + 256;
  if (size < kHead) return 0;
  const uint8_t mode = data[0];
  const Placement& p = kPlacements[(mode >> 2) & 7];
  const PixelLayout& layout = kLayouts[mode & 3];
  const int32_t effect = int32_t(data[1] % 20) - 1;
  const int32_t blend_base = int8_t(data[2]);

  static MovieCodebooks* books = new MovieCodebooks();
  books->set.depth[0] = books->set.depth[1] = books->set.depth[2] = 0;
  AllModulesToProgramStart();
  GenericState state;
  int32_t rw, rh;
  const uint64_t bytes = GetStateSizeGeneric(p.w, p.h, &rw, &rh);
  state.records.resize((bytes - kGenericStateHeaderBytes) / kGenericRecordBytes);
  std::vector<uint8_t> output(size_t(p.out_w) * size_t(p.out_h) * 2, 0x5A);
  SetupOutputGeneric(p.w, p.h, p.x, p.y, p.clip_x, p.clip_y, p.clip_w, p.clip_h, p.flags, &state, p.out_w, p.out_h,
                     output.data(), layout, effect);

  std::vector<uint8_t> image(GetFrameBufferSizeGeneric(16, 16, &rw, &rh), 0);
  std::memcpy(image.data(), data + 3, 256);
  std::vector<uint8_t> overlay(16 * 16 * 2, 0x33);
  BlocksFromImageGeneric(&state, image.data(), image.size(), output.data(), p.image_x, p.image_y, 16, 16,
                         overlay.data(), overlay.size());
  std::vector<uint8_t> mix(output.size(), 0xC3);
  const uint8_t* mix_picture = (mode & 0x20) ? mix.data() : nullptr;

  data += kHead;
  size -= kHead;
  while (size >= kFrameHeaderBytes) {
    size_t length = Le32(data + 4);
    if (length < kFrameHeaderBytes || length > size) length = size;
    // An exact copy, so a read past the frame shows.
    std::vector<uint8_t> frame(data, data + length);
    DecodeFrameGeneric(frame.data() + 8, length - 8, output.data(), &books->set, &state, image.data(), image.size(),
                       mix_picture, blend_base);
    data += length;
    size -= length;
  }
  ImageFromBlocksGeneric(&state, image.data(), image.size(), output.data());

  std::vector<uint8_t> twice(output.size() * 4);
  DoubleSizeSmoothGeneric(state, output.data(), twice.data());
  DoubleWidthGeneric(state, output.data(), twice.data());
  std::vector<uint8_t> other(output.size());
  SmoothPictureGeneric(state, output.data(), other.data());
  CopyBlocksGeneric(state, output.data(), other.data(), CopyBlocksMode(mode >> 6 == 3 ? 0 : mode >> 6), p.image_x,
                    p.image_y, 24, 16);
  return 0;
}
