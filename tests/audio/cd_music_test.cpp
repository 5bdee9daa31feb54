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
#include "tests/support/track_writer.h"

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

// 16-bit stereo frames, both channels alike, of a sine whose frequency
// glides from `from_hz` to `to_hz` over the `frames` frames (a steady tone
// when the two are the same).
std::vector<int16_t> Glide(int32_t rate, int32_t frames, double from_hz, double to_hz, double amplitude) {
  std::vector<int16_t> v;
  const double seconds = double(frames) / rate;
  for (int32_t f = 0; f < frames; ++f) {
    const double t = double(f) / rate;
    const double phase = 2.0 * M_PI * (from_hz * t + (to_hz - from_hz) * t * t / (2.0 * seconds));
    const int16_t s = int16_t(std::lrint(amplitude * std::sin(phase)));
    v.push_back(s);
    v.push_back(s);
  }
  return v;
}

// The amplitude of the output's component at `hz` in `frames` frames of the
// left channel from frame `from` (Goertzel's single-bin DFT).
double AmplitudeAt(size_t from, size_t frames, double hz) {
  const std::vector<int16_t>& a = HeadlessAudio();
  const double w = 2.0 * M_PI * hz / kRate;
  const double c = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t f = from; f < from + frames; ++f) {
    const double s = a[2 * f] + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double re = s1 - s2 * std::cos(w);
  const double im = s2 * std::sin(w);
  return 2.0 * std::sqrt(re * re + im * im) / double(frames);
}

double Decibels(double level, double reference) { return 20.0 * std::log10(std::max(level, 1e-9) / reference); }

class CdMusicTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    track_ = Sine(kRate, kRate);   // one second
    dir_.Write("data/Track03.wav", AsString(WaveOf(track_, kRate)));
  }
  // Every module at its start again, the folder kept: one case of a table.
  void PowerOn() { MachineTest::SetUp(); }
  // One case of a table: the title's music (CD track 2) made of `samples`
  // at `rate`, played for `seconds` with a card present from power-on.
  // Returns the output frame where the track begins.
  size_t PlayTitleTrack(const std::vector<int16_t>& samples, int32_t rate, double seconds) {
    PowerOn();
    dir_.Write("data/track02.wav", AsString(WaveOf(samples, rate)));
    StartCard();
    EXPECT_EQ(InitCDAudio(), 0);
    S_SetMusicVolume(255);
    const size_t start = Frames();
    S_StartMusicTrack(2);   // the title's music
    Play(seconds);
    return start;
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

TEST_F(CdMusicTest, ATrackAtAnotherRateIsResampledAtItsPitchLevelAndLength) {
  const std::vector<int16_t> expected = Sine(kRate, kRate);
  // The filter's rendering of the sine's abrupt start and end: a few frames
  // (more at a low file rate, whose samples stand further apart).
  constexpr size_t kEdge = 32;
  for (const int32_t rate : {44100, 48000, 32000, 11025, 8000}) {
    SCOPED_TRACE(rate);
    // One second of the same sine at the file's rate.
    const size_t start = PlayTitleTrack(Sine(rate, rate), rate, 1.2);
    // Still a 441 Hz sine at the file's level: compare with the same sine made at the output rate.
    const std::vector<int16_t>& a = HeadlessAudio();
    int32_t worst = 0;
    for (size_t i = 2 * kEdge; i < expected.size() - 2 * kEdge; ++i)
      worst = std::max(worst, std::abs(a[2 * start + i] - expected[i]));
    EXPECT_LE(worst, 40);
    EXPECT_NEAR(Rms(start, kRate / 2, 0), kAmplitude / std::sqrt(2.0), 20);
    // As long as the file: full level to its last moment, silence after.
    EXPECT_NEAR(Rms(start + kRate - kRate / 10, kRate / 10 - kEdge, 0), kAmplitude / std::sqrt(2.0), 20);
    EXPECT_TRUE(Silent(start + kRate, Frames()));
    StopSoundDevice();
  }
}

// A tone at the file's rate comes out at its pitch, or (above half the
// output's rate) not at all, with nothing folded back or mirrored into the
// band: whatever lies at the alias or image frequency is 40 dB or more below
// the tone.
TEST_F(CdMusicTest, NothingFoldsBackWhenATracksRateIsConverted) {
  constexpr double kLevel = 16000.0;
  struct Case {
    int32_t rate;
    double tone_hz;
    bool heard;           // within the output's band
    double unwanted_hz;   // where linear interpolation would put a copy of it
  } cases[] = {
      {44100, 15000, false, 7050}, {44100, 20000, false, 2050}, {48000, 15000, false, 7050},
      {32000, 12500, false, 9550}, {11025, 4000, true, 7025},   {8000, 3000, true, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tone_hz << " Hz at " << c.rate);
    const size_t start = PlayTitleTrack(Glide(c.rate, c.rate, c.tone_hz, c.tone_hz, kLevel), c.rate, 1.0);
    // The middle of the second, away from the tone's abrupt start and end.
    const size_t from = start + kRate / 10;
    const size_t frames = kRate * 8 / 10;
    ASSERT_GE(Frames(), from + frames);
    const double tone_db = Decibels(AmplitudeAt(from, frames, c.tone_hz), kLevel);
    if (c.heard) {
      EXPECT_NEAR(tone_db, 0.0, 0.5);
    } else {
      EXPECT_LT(tone_db, -40.0);
    }
    EXPECT_LT(Decibels(AmplitudeAt(from, frames, c.unwanted_hz), kLevel), -40.0);
    StopSoundDevice();
  }
}

// A sweep from the bottom of the file's band to its top: below nine tenths of
// the output's half rate it is heard at its level, above the output's half
// rate (where everything that comes out would be a folded copy) nothing is
// heard louder than 40 dB below it.
TEST_F(CdMusicTest, ASweepAcrossTheBandIsHeardBelowHalfTheOutputRateAndFoldsNothingBack) {
  constexpr double kLevel = 16000.0;
  constexpr int32_t kSeconds = 2;
  constexpr size_t kWindow = kRate / 50;   // 20 ms
  for (const int32_t rate : {44100, 48000}) {
    SCOPED_TRACE(rate);
    const double top = rate / 2.0;
    const size_t start = PlayTitleTrack(Glide(rate, kSeconds * rate, 0.0, top, kLevel), rate, kSeconds + 0.2);
    ASSERT_GE(Frames(), start + kSeconds * kRate);
    int32_t heard = 0, quiet = 0;
    for (size_t w = 1; (w + 2) * kWindow <= size_t(kSeconds * kRate); ++w) {
      const double mid_seconds = (double(w) + 0.5) * kWindow / kRate;
      const double hz = top * mid_seconds / kSeconds;
      const double level = Rms(start + w * kWindow, kWindow, 0) * std::sqrt(2.0);
      if (hz < 0.9 * kRate / 2 - 250) {
        EXPECT_NEAR(Decibels(level, kLevel), 0.0, 1.0) << hz << " Hz";
        ++heard;
      } else if (hz > kRate / 2 + 250) {
        EXPECT_LT(Decibels(level, kLevel), -40.0) << hz << " Hz";
        ++quiet;
      }
    }
    EXPECT_GT(heard, 20);
    EXPECT_GT(quiet, 20);
    StopSoundDevice();
  }
}

// The converter carries on over everything a long play goes through (the
// reader's blocks, the kit's mixes, a hold and a resume) and starts every
// pass of a looped track the same.
TEST_F(CdMusicTest, AConvertedTrackLoopsAndResumesWithoutASeam) {
  dir_.Write("data/track02.wav", AsString(WaveOf(Sine(44100, 44100), 44100)));
  StartCard();
  ASSERT_EQ(InitCDAudio(), 0);
  S_SetMusicVolume(255);
  const size_t start = Frames();
  S_StartMusicTrack(2);
  Play(0.4);
  const size_t held = Frames();
  S_HoldMusic();
  Play(0.5);
  const size_t resumed = Frames();
  EXPECT_TRUE(Silent(held, resumed));
  S_ContinueMusic();
  Play(9.0);
  // Before the hold and after the resume: one unbroken sine.
  const std::vector<int16_t>& a = HeadlessAudio();
  std::vector<int16_t> heard(a.begin() + 2 * start, a.begin() + 2 * held);
  heard.insert(heard.end(), a.begin() + 2 * resumed, a.begin() + 2 * (resumed + kRate));
  const std::vector<int16_t> expected = Sine(kRate, kRate);
  int32_t worst = 0;
  for (size_t i = 32; i < expected.size() - 32; ++i) worst = std::max(worst, std::abs(heard[i] - expected[i]));
  EXPECT_LE(worst, 40);
  // The loop plays the track again from its start, the same to the sample.
  size_t again = resumed + (kRate - (held - start));
  while (again < Frames() && a[2 * again] == 0) ++again;
  ASSERT_GE(Frames(), again + kRate);
  for (size_t i = 0; i < size_t(kRate) * 2; ++i) ASSERT_EQ(a[2 * again + i], heard[i]) << "sample " << i;
}

// A compressed track that lost its end (a download cut short, a damaged
// copy) plays what it holds and then silence; one cut inside its headers is
// no track at all. Neither brings an error or a crash.
TEST_F(CdMusicTest, ATruncatedOggTrackPlaysWhatItHoldsAndEndsCleanly) {
  std::remove((dir_.path() + "/data/Track03.wav").c_str());
  // Eight seconds of a sine: a handful of the stream's pages.
  constexpr int64_t kFrames = 8 * kRate;
  const std::vector<int16_t> sine = Glide(kRate, int32_t(kFrames), 441.0, 441.0, kAmplitude);
  const std::string whole = track_writer::EncodeOggVorbis(kRate, 2, sine);
  ASSERT_GT(whole.size(), 4000u);
  struct Case {
    const char* what;
    size_t bytes;
    int64_t least_frames, most_frames;   // 0, 0: no track
  } cases[] = {
      {"whole", whole.size(), kFrames, kFrames},
      {"cut inside the headers", 100, 0, 0},
      {"cut half way", whole.size() / 2, kRate, kFrames - 1},
      {"the last byte gone", whole.size() - 1, kRate, kFrames - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PowerOn();
    dir_.Write("data/track03.ogg", whole.substr(0, c.bytes));
    const std::vector<CdTrackFile> files = CdFindTrackFiles();
    StartCard();
    if (c.most_frames == 0) {
      EXPECT_TRUE(files.empty());
      EXPECT_EQ(InitCDAudio(), 1);
    } else {
      ASSERT_EQ(files.size(), 1u);
      EXPECT_GE(files[0].frames, c.least_frames);
      EXPECT_LE(files[0].frames, c.most_frames);
      ASSERT_EQ(InitCDAudio(), 0);
      EXPECT_EQ(cd_track_length[3], (files[0].frames * 75 + kRate - 1) / kRate);
    }
    S_SetMusicVolume(255);
    const size_t start = Frames();
    S_StartMusicTrack(57);
    // Short of the time the looped track would be heard again.
    Play(7.5);
    // What it holds is heard, then nothing.
    const size_t held = c.most_frames == 0 ? 0 : size_t(files[0].frames);
    if (held > size_t(kRate) / 10) {
      EXPECT_NEAR(Rms(start + held / 4, held / 2, 0), kAmplitude / std::sqrt(2.0), 200);
    }
    EXPECT_TRUE(Silent(start + held + 16, Frames()));
    EXPECT_EQ(HeadlessErrorText(), "");
    StopSoundDevice();
  }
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
