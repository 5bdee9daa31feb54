// Speed of the generic movie output: a 640x480 frame decoded into a 640x480
// RGB565 picture without an image, with an image whose codes ask for
// effects and operations over the whole picture, and, beside them in the same
// run, a plain copy of one such picture for scale.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/plain_copy.h"
#include "movie-decoders/generic_output.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_writer.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

// Built once, on the first call, and shared by both image cases. Frame 0 codes the whole picture;
// each later frame f changes every third of the 4800 8x8 blocks (80 by 60) from block f on, so
// frame 2 changes blocks 2, 5, 8 and so on.
const std::vector<std::vector<uint8_t>>& Frames() {
  static const std::vector<std::vector<uint8_t>> frames = [] {
    MovieEncoderOptions options;
    options.rule = PatternRule::kPlain;
    MovieEncoder encoder(kWidth, kHeight, options);
    std::vector<std::vector<uint8_t>> out;
    MoviePicture picture = MakeTwoColourPicture(kWidth, kHeight, 42);
    for (uint32_t f = 0; f < 4; ++f) {
      if (f > 0) {
        std::vector<uint32_t> changed;
        for (uint32_t b = f; b < 4800; b += 3) changed.push_back(b);
        picture = ChangeBlocks(picture, changed, 1000 + f);
      }
      out.push_back(encoder.EncodeFrame(picture));
    }
    return out;
  }();
  return frames;
}

enum class Image { kNone, kEffectsAndOperations };

void DecodeFrames(benchmark::State& bench, Image kind) {
  const std::vector<std::vector<uint8_t>>& frames = Frames();
  GenericOutputToProgramStart();
  GenericState state;
  int32_t w, h;
  // The record count is the state size with its header taken off, divided by the record size; w
  // and h are not read afterwards.
  state.records.resize((GetStateSizeGeneric(kWidth, kHeight, &w, &h) - kGenericStateHeaderBytes) / kGenericRecordBytes);
  // Two bytes a pixel for RGB565: 640 * 480 * 2 = 614400 bytes.
  std::vector<uint8_t> output(size_t(kWidth) * kHeight * 2);
  SetupOutputGeneric(kWidth, kHeight, 0, 0, 0, 0, 0, 0, kGenericKeepInside, &state, kWidth, kHeight, output.data(),
                     kLayoutRgb565, 0);
  std::vector<uint8_t> image, overlay, mix(output.size(), 0x5A);
  if (kind == Image::kEffectsAndOperations) {
    image.assign(GetFrameBufferSizeGeneric(kWidth, kHeight, &w, &h), 0);
    overlay.assign(output.size(), 0x11);
    static const uint8_t kCodes[] = {0x00, 0x00, 0x40, 0x43, 0x44, 0xC0, 0xCF, 0x80, 0x81, 0x84, 0x90};
    // The row number added to i * 7 shifts the code pattern on each line: pixel 1 takes kCodes[7],
    // pixel 640 takes kCodes[4481 % 11] = kCodes[4].
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) image[i] = kCodes[(i * 7 + i / kWidth) % sizeof kCodes];
    BlocksFromImageGeneric(&state, image.data(), image.size(), output.data(), 0, 0, kWidth, kHeight, overlay.data(),
                           overlay.size());
  }
  MovieCodebooks books;
  size_t next = 0;
  int64_t decoded = 0;
  for (auto _ : bench) {
    const std::vector<uint8_t>& frame = frames[next];
    // Wraps from frame 3 back to frame 0, so every fourth timed decode redraws the whole picture,
    // while the codebooks carry over from one decode to the next.
    next = (next + 1) % frames.size();
    DecodeFrameGeneric(frame.data() + 8, frame.size() - 8, output.data(), &books.set, &state,
                       image.empty() ? nullptr : image.data(), image.size(), mix.data(), 3);
    ++decoded;
  }
  benchmark::DoNotOptimize(output.data());
  // As a rate counter, the count of decoded frames is divided by the elapsed time.
  bench.counters["frames_per_second"] = benchmark::Counter(double(decoded), benchmark::Counter::kIsRate);
}

void BM_GenericFrame640x480_NoImage(benchmark::State& s) { DecodeFrames(s, Image::kNone); }
void BM_GenericFrame640x480_EffectsAndOperations(benchmark::State& s) { DecodeFrames(s, Image::kEffectsAndOperations); }

// The floor: copying one 640x480 picture of 16-bit pixels.
void BM_PlainCopy640x480(benchmark::State& bench) { PlainCopyFrames(bench, size_t(kWidth) * kHeight * 2); }

BENCHMARK(BM_PlainCopy640x480);
BENCHMARK(BM_GenericFrame640x480_NoImage);
BENCHMARK(BM_GenericFrame640x480_EffectsAndOperations);

}   // namespace
