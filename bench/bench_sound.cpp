// Mixing speed of the sound kit's output stage: a second of 22050 Hz stereo
// from 32 loud voices through the limiter, with and without CD music from a
// track file. Reported as seconds of sound mixed per second; the goal is a
// second of sound in 5 ms or less (a fraction of a percent of one core).
// The music's track is at twice the output rate, so its rate converter is
// in the measure. No mix allocates: a counting operator new reports
// allocations per second of sound beside the time.
// Beside it, the SDL host's share of the same second: the kit's 120 mixes
// through the clock follower (at a ratio off 1, as a card's clock gives it)
// into the ring, and the card's reads out of it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/game_flow_state.h"
#include "platform/cd_audio.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/cd_drive.h"
#include "platform/machine/audio_ring.h"
#include "platform/machine/files.h"
#include "platform/machine/sound_kit.h"
#include "platform/sound.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/sound_writer.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int32_t kRate = 22050;

std::vector<uint8_t> Noise16(int32_t frames, int32_t channels, uint32_t seed) {
  std::vector<uint8_t> bytes;
  for (int32_t i = 0; i < frames * channels; ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint16_t v = uint16_t(seed >> 16);
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
  }
  return bytes;
}

void BM_MixSecond(benchmark::State& state) {
  const bool music = state.range(0) != 0;
  TempDir dir;
  AllModulesToProgramStart();
  MachineSetDataRoot(dir.path());
  dir.Write("hmiset.cfg", sound_writer::Hmiset(0xe016, 0x220, 1, 5));
  dir.Write("loud.wav", sound_writer::AsString(sound_writer::Wave(16, 1, kRate, Noise16(kRate, 1, 7))));
  if (music)
    dir.Write("data/track02.wav", sound_writer::AsString(sound_writer::Wave(16, 2, 44100, Noise16(441000, 2, 9))));
  StartSoundDevice(5);
  const void* names[] = {"loud.wav"};
  LoadSampleSet(names, 1);
  for (int32_t v = 0; v < kKitVoices; ++v) StartSampleRange(0, 0x7FFF, -1, -1, -1, 0, -1);
  if (music) {
    InitCDAudio();
    S_SetMusicVolume(255);
    S_StartMusicTrack(2);
  }
  // A first second outside the measure: every buffer at its size.
  for (int32_t i = 0; i < 120; ++i) SoundKitMix(kRate / 120);
  HeadlessClearAudio();
  int64_t allocations = 0;
  for (auto _ : state) {
    alloc_count::Stretch counted;
    for (int32_t i = 0; i < 120; ++i) SoundKitMix(kRate / 120);
    allocations += counted.Stop();
    benchmark::DoNotOptimize(HeadlessAudio().data());
    state.PauseTiming();
    HeadlessClearAudio();
    if (music && !CdDriveAudioOn()) PlayCDTrack(2);   // ten seconds of track: start it over
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["allocations_per_second"] = double(allocations) / double(state.iterations());
  StopSoundDevice();
  AllModulesToProgramStart();
}
BENCHMARK(BM_MixSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FeedSecond(benchmark::State& state) {
  constexpr int32_t kCardFrames = 512;
  const std::vector<uint8_t> noise = Noise16(kRate, 2, 11);
  std::vector<int16_t> mix(noise.size() / 2);
  for (size_t i = 0; i < mix.size(); ++i) mix[i] = int16_t(uint16_t(noise[2 * i] | (noise[2 * i + 1] << 8)));
  AudioRing ring;
  ring.ConfigureForRate(kRate);
  AudioClockFollower follower;
  follower.Configure(kRate, ring.StartFrames());
  std::vector<int16_t> card(size_t(kCardFrames) * 2);
  // A card a little short of the level: the ratio moves off 1 at once.
  auto second = [&] {
    int32_t fed = 0;
    for (int32_t i = 0; i < 120; ++i) {
      const int32_t frames = (i + 1) * kRate / 120 - i * kRate / 120;
      const int32_t out = follower.Follow(&mix[size_t(fed) * 2], frames, true, ring.StartFrames() - 20.0);
      ring.Write(follower.Output(), out);
      fed += frames;
      while (ring.Depth() >= ring.StartFrames() + kCardFrames) ring.Read(card.data(), kCardFrames);
    }
  };
  second();   // outside the measure: every buffer at its size
  int64_t allocations = 0;
  for (auto _ : state) {
    alloc_count::Stretch counted;
    second();
    allocations += counted.Stop();
    benchmark::DoNotOptimize(card.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["allocations_per_second"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_FeedSecond)->Unit(benchmark::kMillisecond);

}   // namespace
