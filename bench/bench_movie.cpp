// Decoding speed of the direct movie decoders: a 320x240 movie drawn at
// double size (640x480), and the same movie and a 640x480 one at normal
// size, onto a linear screen and through the VESA bank window. Reported as
// time and frames per second, beside a plain copy of the 640x480 16-bit
// screen in the same run. The goal: a 320x240 frame that redraws every
// block decoded at double size in 0.1 ms or less.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/plain_copy.h"
#include "movie-decoders/decode_normal.h"
#include "movie/decode_double.h"
#include "platform/machine/video.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_writer.h"

namespace {

constexpr int32_t kWidth = 320, kHeight = 240;

enum class Decoder { kDouble, kNormal, kNormalFullScreen };

// The movie's size: 640x480 for the full-screen normal-size case.
int32_t WidthOf(Decoder d) { return d == Decoder::kNormalFullScreen ? 640 : kWidth; }
int32_t HeightOf(Decoder d) { return d == Decoder::kNormalFullScreen ? 480 : kHeight; }

enum class Frames {
  kDelta,                 // the first frame codes every block, the others about a fifth of them
  kFewBlocks,             // the first frame codes every block, the others one block in 25
  kEveryBlock,            // every frame codes every block of a picture of random cells
  kEveryBlockSmallBook,   // every block, cells from a set of 512: codebook updates of movie size
};

// A picture whose 2x2 cells come from a set of 512.
MoviePicture CellsFromASmallSet(int32_t width, int32_t height, uint32_t seed) {
  const MoviePicture cells = MakeTwoColourPicture(64, 32, seed);   // 512 cells
  MoviePicture p;
  p.width = width;
  p.height = height;
  p.pixels.resize(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; y += 2) {
    for (int32_t x = 0; x < width; x += 2) {
      seed = seed * 1103515245u + 12345u;
      const int32_t c = int32_t((seed >> 16) % 512);
      const int32_t cx = (c % 32) * 2, cy = (c / 32) * 2;
      for (int i = 0; i < 4; ++i) {
        p.pixels[size_t(y + (i >> 1)) * size_t(width) + size_t(x + (i & 1))] = cells.At(cx + (i & 1), cy + (i >> 1));
      }
    }
  }
  return p;
}

std::vector<std::vector<uint8_t>> MakeMovie(Decoder decoder, Frames kind) {
  const int32_t width = WidthOf(decoder), height = HeightOf(decoder);
  const uint32_t blocks = uint32_t(width / 8 * (height / 8));
  const bool every_block = kind != Frames::kDelta && kind != Frames::kFewBlocks;
  const uint32_t change_every = kind == Frames::kFewBlocks ? 25 : 5;
  MovieEncoderOptions options;
  options.skip_unchanged = !every_block;
  if (decoder != Decoder::kDouble) options.rule = PatternRule::kPlain;
  MovieEncoder encoder(width, height, options);
  if (kind == Frames::kEveryBlockSmallBook) {
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t f = 0; f < 8; ++f) frames.push_back(encoder.EncodeFrame(CellsFromASmallSet(width, height, f)));
    return frames;
  }
  MoviePicture picture = MakeTwoColourPicture(width, height, 42);
  std::vector<std::vector<uint8_t>> frames;
  for (uint32_t f = 0; f < 8; ++f) {
    if (f > 0) {
      std::vector<uint32_t> changed;
      for (uint32_t b = f; b < blocks; b += change_every) changed.push_back(b);
      picture = ChangeBlocks(picture, changed, 1000 + f);
    }
    frames.push_back(encoder.EncodeFrame(picture));
  }
  return frames;
}

void DecodeMovie(benchmark::State& state, Decoder decoder, bool banked, bool rgb565, Frames kind) {
  const std::vector<std::vector<uint8_t>> frames = MakeMovie(decoder, kind);
  BlockList list;
  if (decoder == Decoder::kDouble) {
    BuildBlockListDouble(kWidth, kHeight, 0, -16, 0, 0, 640, 480, 1, &list);
  } else if (decoder == Decoder::kNormal) {
    BuildBlockListNormal(kWidth, kHeight, 160, 120, 0, 0, 0, 0, 1, &list);   // centred
  } else {
    BuildBlockListNormal(640, 480, 0, 0, 0, 0, 0, 0, 1, &list);
  }
  std::vector<uint8_t> screen(kScreenBytes);
  DoubleOutputToProgramStart();
  NormalOutputToProgramStart();
  if (banked) {
    VideoToProgramStart();
    VideoCardConfig config;
    config.modes = {VesaStandardMode(0x110), VesaStandardMode(0x111)};
    VideoConfigure(config);
    VesaSetMode(rgb565 ? 0x111 : 0x110);
    SetBankWindowDouble(1, 65536);
    SetBankWindowDouble565(1, 65536);
    SetBankWindowNormal(1, 65536);
    SetBankWindowNormal565(1, 65536);
  } else {
    SetLinearOutputDouble();
    SetLinearOutputDouble565();
    SetLinearOutputNormal();
    SetLinearOutputNormal565();
  }
  using Decode = void (*)(const uint8_t*, size_t, uint8_t*, CodebookSet*, const BlockList*);
  const Decode decode = decoder == Decoder::kDouble ? (rgb565 ? DecodeFrameDouble565 : DecodeFrameDouble)
                                                    : (rgb565 ? DecodeFrameNormal565 : DecodeFrameNormal);
  MovieCodebooks books;
  // With few blocks changing, only the frames after the first are timed:
  // the first draws the whole picture.
  const size_t first_timed = kind == Frames::kFewBlocks ? 1 : 0;
  if (first_timed == 1) decode(frames[0].data() + 8, frames[0].size() - 8, screen.data(), &books.set, &list);
  size_t next = first_timed;
  int64_t decoded = 0;
  for (auto _ : state) {
    const std::vector<uint8_t>& frame = frames[next];
    next = next + 1 < frames.size() ? next + 1 : first_timed;
    decode(frame.data() + 8, frame.size() - 8, screen.data(), &books.set, &list);
    if (banked) VesaClearBankMoves();
    ++decoded;
  }
  benchmark::DoNotOptimize(screen.data());
  state.counters["frames_per_second"] = benchmark::Counter(double(decoded), benchmark::Counter::kIsRate);
}

// The floor: one plain copy of the whole 640x480 16-bit screen.
void BM_PlainCopy640x480Screen(benchmark::State& state) { PlainCopyFrames(state, kScreenBytes); }

void BM_DecodeDouble_Linear555_FewBlocks(benchmark::State& s) {
  DecodeMovie(s, Decoder::kDouble, false, false, Frames::kFewBlocks);
}
void BM_DecodeDouble_Linear555_Delta(benchmark::State& s) {
  DecodeMovie(s, Decoder::kDouble, false, false, Frames::kDelta);
}
void BM_DecodeDouble_Linear565_Delta(benchmark::State& s) {
  DecodeMovie(s, Decoder::kDouble, false, true, Frames::kDelta);
}
void BM_DecodeDouble_Banked555_Delta(benchmark::State& s) {
  DecodeMovie(s, Decoder::kDouble, true, false, Frames::kDelta);
}
void BM_DecodeDouble_Banked565_EveryBlockSmallBook(benchmark::State& s) {
  DecodeMovie(s, Decoder::kDouble, true, true, Frames::kEveryBlockSmallBook);
}
void BM_DecodeDouble_Linear555_EveryBlockSmallBook(benchmark::State& s) {
  DecodeMovie(s, Decoder::kDouble, false, false, Frames::kEveryBlockSmallBook);
}
void BM_DecodeDouble_Banked565_EveryBlockRandom(benchmark::State& s) {
  DecodeMovie(s, Decoder::kDouble, true, true, Frames::kEveryBlock);
}
void BM_DecodeDouble_Linear555_EveryBlockRandom(benchmark::State& s) {
  DecodeMovie(s, Decoder::kDouble, false, false, Frames::kEveryBlock);
}

void BM_DecodeNormal_Linear555_FewBlocks(benchmark::State& s) {
  DecodeMovie(s, Decoder::kNormal, false, false, Frames::kFewBlocks);
}
void BM_DecodeNormal_Linear555_Delta(benchmark::State& s) {
  DecodeMovie(s, Decoder::kNormal, false, false, Frames::kDelta);
}
void BM_DecodeNormal_Banked565_Delta(benchmark::State& s) {
  DecodeMovie(s, Decoder::kNormal, true, true, Frames::kDelta);
}
void BM_DecodeNormal_Banked555_EveryBlockSmallBook(benchmark::State& s) {
  DecodeMovie(s, Decoder::kNormal, true, false, Frames::kEveryBlockSmallBook);
}
void BM_DecodeNormal_Linear565_EveryBlockRandom(benchmark::State& s) {
  DecodeMovie(s, Decoder::kNormal, false, true, Frames::kEveryBlock);
}
void BM_DecodeNormalFullScreen_Banked555_Delta(benchmark::State& s) {
  DecodeMovie(s, Decoder::kNormalFullScreen, true, false, Frames::kDelta);
}
void BM_DecodeNormalFullScreen_Linear565_EveryBlockRandom(benchmark::State& s) {
  DecodeMovie(s, Decoder::kNormalFullScreen, false, true, Frames::kEveryBlock);
}

BENCHMARK(BM_PlainCopy640x480Screen);
BENCHMARK(BM_DecodeDouble_Linear555_FewBlocks);
BENCHMARK(BM_DecodeDouble_Linear555_Delta);
BENCHMARK(BM_DecodeDouble_Linear565_Delta);
BENCHMARK(BM_DecodeDouble_Banked555_Delta);
BENCHMARK(BM_DecodeDouble_Banked565_EveryBlockSmallBook);
BENCHMARK(BM_DecodeDouble_Linear555_EveryBlockSmallBook);
BENCHMARK(BM_DecodeDouble_Banked565_EveryBlockRandom);
BENCHMARK(BM_DecodeDouble_Linear555_EveryBlockRandom);
BENCHMARK(BM_DecodeNormal_Linear555_FewBlocks);
BENCHMARK(BM_DecodeNormal_Linear555_Delta);
BENCHMARK(BM_DecodeNormal_Banked565_Delta);
BENCHMARK(BM_DecodeNormal_Banked555_EveryBlockSmallBook);
BENCHMARK(BM_DecodeNormal_Linear565_EveryBlockRandom);
BENCHMARK(BM_DecodeNormalFullScreen_Banked555_Delta);
BENCHMARK(BM_DecodeNormalFullScreen_Linear565_EveryBlockRandom);

}   // namespace
