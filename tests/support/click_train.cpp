/*
 * Builds a short click sample, starts the sound card with it, plays a timed train of clicks at
 * falling volumes, and measures the audio they produce. StartCardWithClick must succeed before
 * Play can start the clicks on sample 0. Play paces the starts by machine time and takes each
 * start volume from Volume. KitPeak predicts each click's peak from that same volume, and a test
 * compares it with what Peaks and Clipped read from the captured interleaved stereo.
 */
#include "tests/support/click_train.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/machine/machine.h"
#include "platform/sound.h"
#include "tests/support/sound_writer.h"
#include "tests/support/temp_dir.h"

namespace click_train {

namespace {

constexpr int32_t kLoudClicks = 6;
constexpr int32_t kCeiling = 30000;
constexpr int32_t kFullScale = 32768;   // the click's 0x00, the larger of its two levels

}   // namespace

std::string ClickWave() {
  std::vector<uint8_t> click = {0xFF, 0xFF, 0x00, 0x00};
  // The four click samples are padded with 0x80, the 8-bit midpoint, so the rest of the 40 samples
  // is silence.
  click.resize(40, 0x80);
  return sound_writer::AsString(sound_writer::Wave(8, 1, 11025, click));
}

bool StartCardWithClick(const TempDir& dir) {
  dir.Write("hmiset.cfg", sound_writer::Hmiset(0xe016, 0x220, 1, 5));
  if (StartSoundDevice(5) != 1) return false;
  dir.Write("click.wav", ClickWave());
  const void* names[] = {"click.wav"};
  LoadSampleSet(names, 1);
  return sample_table != nullptr && sample_table[0] != nullptr;
}

// Clicks 0-5 start at full volume, then the volume falls linearly: c = 6 gives 0x7FFF * 19 / 20 =
// 31128 and c = 24 gives 1638.
int32_t Volume(int32_t c) { return c < kLoudClicks ? 0x7FFF : 0x7FFF * (kClicks + 1 - c) / (kClicks - 4); }

Peak KitPeak(int32_t c) {
  Peak p;
  // For c = 0 the peak is 32768, held at 30000. For c = 7 the volume is 29490, so left is 29490
  // and right is 14745.
  p.left = std::min(kCeiling, int32_t(int64_t(kFullScale) * Volume(c) / 0x7FFF));
  p.right = p.left / 2;
  return p;
}

void Play(int32_t sample) {
  const int64_t start = MachineNowNs();
  for (int32_t c = 0; c <= kClicks; ++c) {
    while (MachineNowNs() < start + (c + 1) * kEveryNs) MachineIdle();
    if (c < kClicks) {
      EXPECT_GE(StartSampleVoice(sample, Volume(c), -1, kPan), 0);
    }
  }
}

std::vector<Peak> Peaks(const std::vector<int16_t>& audio) {
  constexpr int32_t kOnset = 200;
  constexpr size_t kWindow = 64, kGap = 1000;   // frames; the clicks stand 2,205 apart
  std::vector<Peak> clicks;
  const size_t frames = audio.size() / 2;
  for (size_t f = 0; f < frames;) {
    // A frame counts as the start of a click only when either channel reaches kOnset; quieter
    // frames are skipped one at a time.
    if (std::abs(audio[2 * f]) < kOnset && std::abs(audio[2 * f + 1]) < kOnset) {
      ++f;
      continue;
    }
    Peak p;
    // The window is cut at the end of the audio, so a click near the end yields a peak over fewer
    // frames.
    for (size_t g = f; g < std::min(frames, f + kWindow); ++g) {
      p.left = std::max<int32_t>(p.left, std::abs(audio[2 * g]));
      p.right = std::max<int32_t>(p.right, std::abs(audio[2 * g + 1]));
    }
    clicks.push_back(p);
    // The scan jumps kGap frames past the onset so the click's own tail is not taken for another
    // click; kGap stays below the 2,205-frame spacing.
    f += kGap;
  }
  return clicks;
}

int32_t Clipped(const std::vector<int16_t>& audio) {
  return int32_t(std::count_if(audio.begin(), audio.end(), [](int16_t s) { return s >= 32767 || s <= -32768; }));
}

}   // namespace click_train
