// The kit's output stage: many loud voices at once come out turned down
// instead of clipped, and a quiet mix comes out exactly as summed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kernel/game/game_flow.h"
#include "platform/host/headless/headless.h"
#include "platform/sound.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/sound_writer.h"

namespace {

using namespace sound_writer;

// Tolerance for a quiet mix (plain sum within the limiter's ceiling of
// 30000): every sample within this many LSB of the plain sum.
constexpr int32_t kQuietToleranceLsb = 1;
constexpr int32_t kCeiling = 30000;

// 16-bit mono square wave at the output rate: `frames` frames of +-level,
// 50 frames a half-period.
std::vector<uint8_t> Square(int16_t level, int32_t frames) {
  std::vector<uint8_t> bytes;
  for (int32_t f = 0; f < frames; ++f) {
    const int16_t v = (f / 50) % 2 == 0 ? level : int16_t(-level);
    bytes.push_back(uint8_t(uint16_t(v)));
    bytes.push_back(uint8_t(uint16_t(v) >> 8));
  }
  return bytes;
}

class MixHeadroomTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    dir_.Write("hmiset.cfg", Hmiset(0xe016, 0x220, 1, 5));
    ASSERT_EQ(StartSoundDevice(5), 1);
    dir_.Write("loud.wav", AsString(Wave(16, 1, 22050, Square(32767, 22050))));
    dir_.Write("quiet.wav", AsString(Wave(16, 1, 22050, Square(7000, 22050))));
    const void* names[] = {"loud.wav", "quiet.wav"};
    LoadSampleSet(names, 2);
    ASSERT_NE(sample_table[0], nullptr);
    ASSERT_NE(sample_table[1], nullptr);
  }
  struct Measure {
    int32_t peak = 0;
    int32_t clipped = 0;       // samples at either rail
    int32_t worst_error = 0;   // largest distance from the plain sum
  };
  // Starts `voices` voices of `sample` together and measures half a second
  // of the mix against `plain` (the plain sum's level).
  Measure Play(int32_t sample, int32_t voices, int32_t plain) {
    StopAllVoices();
    HeadlessAdvance(kSecondNs / 2);   // the gain settles after what played before
    const size_t from = HeadlessAudio().size();
    for (int32_t v = 0; v < voices; ++v) EXPECT_GE(StartSampleVoice(sample, 0x7FFF, -1, 0x8000), 0);
    HeadlessAdvance(kSecondNs / 2);
    Measure m;
    const std::vector<int16_t>& a = HeadlessAudio();
    for (size_t i = from; i < a.size(); ++i) {
      const int32_t s = a[i];
      m.peak = std::max(m.peak, std::abs(s));
      if (s >= 32767 || s <= -32768) ++m.clipped;
      const size_t frame = (i - from) / 2;
      const int32_t sum = (frame / 50) % 2 == 0 ? plain : -plain;
      m.worst_error = std::max(m.worst_error, std::abs(s - sum));
    }
    return m;
  }
};

TEST_F(MixHeadroomTest, LoudScenesAreTurnedDownNotClippedAndQuietOnesPassUnchanged) {
  struct Case {
    const char* scene;
    int32_t sample, voices;
    int32_t plain;   // the plain sum's level
    bool quiet;      // within the ceiling: must come out as summed
  } cases[] = {
      {"one quiet voice", 1, 1, 7000, true},        {"four quiet voices", 1, 4, 28000, true},
      {"one loud voice", 0, 1, 32767, false},       {"two loud voices", 0, 2, 65534, false},
      {"24 loud voices", 0, 24, 24 * 32767, false}, {"quiet again after the loud scene", 1, 2, 14000, true},
  };
  for (const Case& c : cases) {
    const Measure m = Play(c.sample, c.voices, c.plain);
    EXPECT_EQ(m.clipped, 0) << c.scene;
    if (c.quiet) {
      EXPECT_LE(m.worst_error, kQuietToleranceLsb) << c.scene;
      EXPECT_EQ(m.peak, c.plain) << c.scene;
    } else {
      EXPECT_LE(m.peak, kCeiling) << c.scene;
      EXPECT_GE(m.peak, kCeiling - 100) << c.scene << ": still loud, only limited";
    }
  }
}

}   // namespace
