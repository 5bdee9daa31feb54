// The monitor's scan-out: the virtual card's 8-bit picture through the DAC
// into the 0xAARRGGBB pixels the host shows, at 640x480 and in mode 0x13,
// and the movies' 15- and 16-bit screens, beside a plain copy of the 8-bit
// frame (the floor any scan-out stands on).
// "into texture" writes where the host's streaming texture would be locked,
// rows a pitch apart, as the SDL host presents a frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/machine/board.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"

namespace {

void FillCard(uint16_t mode) {
  MachineToProgramStart();
  if (mode == 0x13) BiosSetVideoMode(0x13);
  else VesaSetMode(mode);
  uint32_t seed = 12345u;
  uint8_t* mem = VideoMemory();
  for (uint32_t i = 0; i < 640u * 480u * 2u; ++i) {
    seed = seed * 1103515245u + 12345u;
    mem[i] = uint8_t(seed >> 16);
  }
  for (int i = 0; i < 256; ++i) DacSet(uint8_t(i), uint8_t(i & 63), uint8_t((i * 3) & 63), uint8_t((i * 7) & 63));
}

void BM_Memcpy8Bit640x480(benchmark::State& state) {
  std::vector<uint8_t> from(640 * 480, 7), to(640 * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_Memcpy8Bit640x480);

void BM_ScanOut(benchmark::State& state, uint16_t mode) {
  FillCard(mode);
  ScanOut picture;
  for (auto _ : state) {
    MonitorScanOut(&picture);
    benchmark::DoNotOptimize(picture.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * picture.width * picture.height);
}

// What a present costs up to the texture: the scan-out written straight
// into memory laid out as a locked streaming texture.
void BM_ScanOutIntoTexture(benchmark::State& state, uint16_t mode) {
  FillCard(mode);
  int width = 0, height = 0;
  MonitorScanOutSize(&width, &height);
  const int pitch = width + 16;   // a texture's rows may be padded
  std::vector<uint32_t> texture(size_t(pitch) * size_t(height));
  for (auto _ : state) {
    MonitorScanOutInto(texture.data(), pitch);
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * width * height);
}

BENCHMARK_CAPTURE(BM_ScanOut, vesa_640x480, uint16_t(0x101));
BENCHMARK_CAPTURE(BM_ScanOut, mode13_320x200, uint16_t(0x13));
BENCHMARK_CAPTURE(BM_ScanOutIntoTexture, vesa_640x480, uint16_t(0x101));
BENCHMARK_CAPTURE(BM_ScanOutIntoTexture, mode13_320x200, uint16_t(0x13));
// The movies' 15-bit screen, presented as they play.
BENCHMARK_CAPTURE(BM_ScanOutIntoTexture, vesa_640x480_15bit, uint16_t(0x110));
BENCHMARK_CAPTURE(BM_ScanOutIntoTexture, vesa_640x480_16bit, uint16_t(0x111));

}   // namespace
