// The game's music as a player hears it: the disc's audio tracks given as
// track files in the data folder, played by the machine's CD drive through
// the CD module's own requests, and measured in the captured output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/game/game_flow.h"
#include "kernel/game/level_prepare.h"
#include "platform/cd_audio.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/cd_drive.h"
#include "platform/machine/cd_tracks.h"
#include "platform/sound.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/sound_writer.h"

namespace {

using namespace sound_writer;

constexpr int32_t kRate = 22050;
constexpr int64_t kFrameNs = kSecondNs / 30;   // one game frame
constexpr double kAmplitude = 10000.0;

// 16-bit stereo frames of a 441 Hz sine (a whole number of periods per
// 50 frames at 22050 Hz), the right channel at half the left's level.
std::vector<int16_t> Sine(int32_t rate, int32_t frames) {
  std::vector<int16_t> v;
  for (int32_t f = 0; f < frames; ++f) {
    const double s = std::sin(2.0 * M_PI * 441.0 * f / rate);
    v.push_back(int16_t(std::lrint(kAmplitude * s)));
    v.push_back(int16_t(std::lrint(kAmplitude * 0.5 * s)));
  }
  return v;
}

std::vector<uint8_t> WaveOf(const std::vector<int16_t>& samples, int32_t rate) {
  std::vector<uint8_t> bytes;
  for (int16_t s : samples) {
    bytes.push_back(uint8_t(uint16_t(s)));
    bytes.push_back(uint8_t(uint16_t(s) >> 8));
  }
  return Wave(16, 2, uint32_t(rate), bytes);
}

double Rms(size_t from, size_t frames, int channel) {
  const std::vector<int16_t>& a = HeadlessAudio();
  double sum = 0;
  for (size_t f = from; f < from + frames; ++f) sum += double(a[2 * f + channel]) * a[2 * f + channel];
  return std::sqrt(sum / double(frames));
}

bool Silent(size_t from, size_t to) {
  const std::vector<int16_t>& a = HeadlessAudio();
  for (size_t i = 2 * from; i < 2 * to && i < a.size(); ++i)
    if (a[i] != 0) return false;
  return true;
}

size_t Frames() { return HeadlessAudio().size() / 2; }

class CdMusicTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    track_ = Sine(kRate, kRate);   // one second
    dir_.Write("data/Track03.wav", AsString(WaveOf(track_, kRate)));
  }
  void StartCard() {
    dir_.Write("hmiset.cfg", Hmiset(0xe016, 0x220, 1, 5));
    ASSERT_EQ(StartSoundDevice(5), 1);
  }
  // Game frames at 30 a second, each polling the CD as the logic loop does.
  void Play(double seconds) {
    for (int i = 0; i < int(seconds * 30); ++i) {
      PollCD();
      HeadlessAdvance(kFrameNs);
    }
  }
  // Frame `from` of the output onwards holds the track sample for sample.
  void ExpectTrackAt(size_t from) {
    ASSERT_GE(Frames(), from + track_.size() / 2);
    const std::vector<int16_t>& a = HeadlessAudio();
    for (size_t i = 0; i < track_.size(); ++i) {
      ASSERT_EQ(a[2 * from + i], track_[i]) << "sample " << i;
    }
  }
  std::vector<int16_t> track_;
};

TEST_F(CdMusicTest, TrackFilesMakeADiscWhoseNumbersKeepTheirPlaces) {
  dir_.Write("data/track05.flac", "not a sound file");
  dir_.Write("data/track5.wav", AsString(WaveOf(track_, kRate)));   // not a track file's name
  const std::vector<CdTrackFile> files = CdFindTrackFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].track, 3);
  EXPECT_EQ(files[0].frames, kRate);
  ASSERT_EQ(InitCDAudio(), 0);
  ASSERT_EQ(cd_enabled, 1);
  EXPECT_EQ(cd_first_track, 1);
  EXPECT_EQ(cd_last_track, 3);
  EXPECT_EQ(cd_track_length[3], 75);   // one second
  EXPECT_EQ(PlayCDTrack(2), 1);        // no file: a data track, nothing plays
  EXPECT_EQ(PlayCDTrack(3), 0);
}

TEST_F(CdMusicTest, ALevelsMusicPlaysLoopsAndStopsAtTheTracksLevel) {
  StartCard();
  ASSERT_EQ(InitCDAudio(), 0);
  S_SetMusicVolume(255);
  ASSERT_EQ(level_music_tracks[1], 57);   // the first level's music: CD track 3
  HeadlessAdvance(kSecondNs / 7);         // somewhere between two mixes
  const size_t start = Frames();
  S_StartMusicTrack(level_music_tracks[1]);
  Play(9.0);
  // The whole track, sample for sample, then silence until the loop.
  ExpectTrackAt(start);
  size_t again = start + track_.size() / 2;
  while (again < Frames() && HeadlessAudio()[2 * again] == 0) ++again;
  ASSERT_EQ(track_[0], 0);   // the sine starts at 0: its first sample is silent
  again -= 1;
  // The looped track is cued at the first check after its end (4 s after
  // the start, 120 frames) and plays at the next (8 s).
  const double gap = double(again - start) / kRate;
  EXPECT_NEAR(gap, 8.0, 0.1);
  ExpectTrackAt(again);
  // Ending the music silences it for good.
  S_EndMusic();
  const size_t stopped = Frames() + kRate / 120;   // the mix already on its way may hold music
  Play(10.0);
  EXPECT_TRUE(Silent(stopped, Frames()));
  EXPECT_EQ(HeadlessErrorText(), "");
}

TEST_F(CdMusicTest, WithoutASoundCardTheMusicStillPlays) {
  ASSERT_EQ(InitCDAudio(), 0);
  S_SetMusicVolume(255);
  S_StartMusicTrack(57);
  Play(1.5);
  ExpectTrackAt(0);
  EXPECT_TRUE(Silent(kRate, Frames()));
}

TEST_F(CdMusicTest, StopResumeAndPositionWorkOnTheTrackAsOnADisc) {
  StartCard();
  ASSERT_EQ(InitCDAudio(), 0);
  S_SetMusicVolume(255);
  const size_t start = Frames();
  S_StartMusicTrack(57);
  Play(0.4);
  EXPECT_NEAR(GetCDPosition(), 30, 2);   // 0.4 s of 75 frames a second
  S_HoldMusic();                         // the drive stops and keeps its place
  EXPECT_EQ(GetCDPosition(), -1);
  const size_t held = Frames() + kRate / 120;
  Play(1.0);
  const size_t resumed = Frames();
  EXPECT_TRUE(Silent(held, resumed));
  S_ContinueMusic();
  Play(1.0);
  // Heard in all, before the stop and after the resume: the whole second
  // of the track, nothing skipped or repeated (a sample or two either way:
  // the sine's own zero samples at the run ends).
  const std::vector<int16_t>& a = HeadlessAudio();
  auto last_sound = [&a](size_t from, size_t to) {
    size_t last = from;
    for (size_t f = from; f < to; ++f)
      if (a[2 * f] != 0) last = f;
    return last;
  };
  size_t again = resumed;
  while (again < Frames() && a[2 * again] == 0) ++again;
  const double heard = double(last_sound(start, resumed) - start + 1) + double(last_sound(again, Frames()) - again + 1);
  EXPECT_NEAR(heard, double(kRate), 2.0);
  EXPECT_TRUE(Silent(resumed + kRate, Frames()));
}

TEST_F(CdMusicTest, TheMusicVolumeTurnsBothChannelsDown) {
  StartCard();
  ASSERT_EQ(InitCDAudio(), 0);
  S_SetMusicVolume(128);
  const size_t start = Frames();
  S_StartMusicTrack(57);
  Play(1.0);
  EXPECT_NEAR(Rms(start, kRate / 2, 0), kAmplitude / std::sqrt(2.0) * 128 / 255, 10);
  EXPECT_NEAR(Rms(start, kRate / 2, 1), kAmplitude / 2 / std::sqrt(2.0) * 128 / 255, 10);
}

TEST_F(CdMusicTest, ATrackAtAnotherRateIsResampledAtItsLevel) {
  const std::vector<int16_t> fast = Sine(44100, 44100);
  dir_.Write("data/track02.wav", AsString(WaveOf(fast, 44100)));
  StartCard();
  ASSERT_EQ(InitCDAudio(), 0);
  S_SetMusicVolume(255);
  const size_t start = Frames();
  S_StartMusicTrack(2);   // the title's music
  Play(1.2);
  // Still a 441 Hz sine at the file's level: compare with the same sine made at the output rate.
  const std::vector<int16_t> expected = Sine(kRate, kRate);
  const std::vector<int16_t>& a = HeadlessAudio();
  int32_t worst = 0;
  for (size_t i = 0; i < expected.size() - 2; ++i) worst = std::max(worst, std::abs(a[2 * start + i] - expected[i]));
  EXPECT_LE(worst, 40);
  EXPECT_NEAR(Rms(start, kRate / 2, 0), kAmplitude / std::sqrt(2.0), 20);
}

TEST_F(CdMusicTest, WithoutTrackFilesThereIsNoDriveAndNoError) {
  std::remove((dir_.path() + "/data/Track03.wav").c_str());
  StartCard();
  EXPECT_EQ(InitCDAudio(), 1);
  EXPECT_EQ(cd_enabled, 0);
  S_StartMusicTrack(57);
  Play(2.0);
  EXPECT_TRUE(Silent(0, Frames()));
  EXPECT_EQ(HeadlessErrorText(), "");
}

}   // namespace
