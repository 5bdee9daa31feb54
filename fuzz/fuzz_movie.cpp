// Fuzz target over the movie reader and the two direct decoders. The first
// byte chooses: bit 7 set, the rest is a movie file for the header and
// catalogue reader; clear, the rest is a run of frames (FrameHeader and
// stream, each as long as its length word says, cut to what is left) decoded
// in turn with codebooks that carry over, by the decoder (bit 5: normal size,
// else double size), layout, output and placement the byte's other bits
// choose.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/game/program_start.h"
#include "movie-decoders/decode_normal.h"
#include "movie/decode_double.h"
#include "movie/movie_header.h"
#include "platform/machine/video.h"
#include "tests/support/movie_writer.h"

namespace {

struct Placement {
  int32_t w, h, x, y, clip_x, clip_y, clip_w, clip_h, keep_inside;
};
const Placement kPlacements[] = {
    {320, 240, 0, -16, 0, 0, 640, 480, 1},    // the whole screen
    {320, 160, 0, 80, 0, 0, 640, 480, 1},     // the game's placement
    {64, 64, 300, 200, 0, 0, 0, 0, 0},        // outside the default clip window
    {1200, 240, 0, -16, 0, 0, 640, 480, 1},   // wider than the screen: long advances
    {8, 64, 0, -16, 0, 64, 640, 32, 0},       // crossing runs with undrawn blocks between
    {0, 0, 0, 0, 0, 0, 640, 480, 1},          // no blocks at all
    {100, 61, -20, 300, 8, 8, 600, 400, 1}, {640, 480, 0, -16, 0, 0, 640, 480, 1},
};

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void FuzzReader(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  copy.push_back(0);   // fmemopen wants a non-empty buffer
  std::FILE* f = fmemopen(copy.data(), size == 0 ? 1 : size, "rb");
  if (f == nullptr) return;
  MovieHeader header;
  RplReadHeader(f, &header);
  RplFreeHeader(&header);
  std::fclose(f);
}

void FuzzDecoder(uint8_t mode, const uint8_t* data, size_t size) {
  static MovieCodebooks* books = new MovieCodebooks();
  static std::vector<uint8_t>* screen = new std::vector<uint8_t>(kScreenBytes);
  VideoCardConfig config;
  config.modes = {VesaStandardMode(0x110, 4, false), VesaStandardMode(0x111, 4, false)};
  VideoConfigure(config);
  VesaSetMode(0x111);
  const bool rgb565 = mode & 1;
  const bool banked = mode & 2;
  const bool normal = mode & 0x20;
  const Placement& p = kPlacements[(mode >> 2) & 7];
  static BlockList lists[2][8];
  BlockList& list = lists[normal][(mode >> 2) & 7];
  if (list.words.empty()) {
    (normal ? BuildBlockListNormal : BuildBlockListDouble)(p.w, p.h, p.x, p.y, p.clip_x, p.clip_y, p.clip_w, p.clip_h,
                                                           p.keep_inside, &list);
  }
  books->set.depth[0] = books->set.depth[1] = books->set.depth[2] = 0;
  VesaClearBankMoves();
  const uint32_t granularity = (mode & 0x40) ? 65536 : 4096;
  if (banked) {
    SetBankWindowDouble(1, granularity);
    SetBankWindowDouble565(1, granularity);
    SetBankWindowNormal(1, granularity);
    SetBankWindowNormal565(1, granularity);
  } else {
    SetLinearOutputDouble();
    SetLinearOutputDouble565();
    SetLinearOutputNormal();
    SetLinearOutputNormal565();
  }
  using Decode = void (*)(const uint8_t*, size_t, uint8_t*, CodebookSet*, const BlockList*);
  const Decode decode = normal ? (rgb565 ? DecodeFrameNormal565 : DecodeFrameNormal)
                               : (rgb565 ? DecodeFrameDouble565 : DecodeFrameDouble);
  while (size >= kFrameHeaderBytes) {
    size_t length = Le32(data + 4);
    if (length < kFrameHeaderBytes || length > size) length = size;
    // An exact copy, so a read past the frame shows.
    std::vector<uint8_t> frame(data, data + length);
    decode(frame.data() + 8, length - 8, screen->data(), &books->set, &list);
    data += length;
    size -= length;
  }
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  AllModulesToProgramStart();
  if (data[0] & 0x80) {
    FuzzReader(data + 1, size - 1);
  } else {
    FuzzDecoder(data[0], data + 1, size - 1);
  }
  return 0;
}
