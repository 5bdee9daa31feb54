/*
 * Tests the settings file. S_WriteSettings stores the two volumes, the key table, the detail
 * level, the screen mode and the window scale as little-endian fields in settings.dat, 2 + 2 + 13
 * × 2 + 4 + 4 + 8 = 46 bytes, and S_ReadSettings reads them back. SettingsBytes builds the
 * expected bytes by hand, so the tests can check the writer and can feed the reader files that are
 * short or hold damaged values. AllModulesToProgramStart puts every value back to its start value
 * between cases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "accel/accel.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/settings.h"
#include "kernel/world/system.h"
#include "platform/cd_audio.h"
#include "platform/input.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/machine_fixture.h"

namespace {

// The file as bytes, written field by field the way the game stores it.
std::string SettingsBytes(int16_t music, int16_t effects, const int16_t (&keys)[kKeyActionCount], int32_t detail,
                          int32_t mode, double scale) {
  std::string b;
  auto put = [&b](uint64_t v, int n) {
    // Writes the n low bytes of v, lowest first, which matches how the game stores each field.
    for (int i = 0; i < n; ++i) b.push_back(char(uint8_t(v >> (8 * i))));
  };
  put(uint16_t(music), 2);
  put(uint16_t(effects), 2);
  for (int16_t k : keys) put(uint16_t(k), 2);
  put(uint32_t(detail), 4);
  put(uint32_t(mode), 4);
  uint64_t bits;
  // The double's bits are copied through memcpy and stored as 8 little-endian bytes.
  std::memcpy(&bits, &scale, 8);
  put(bits, 8);
  return b;
}

// These are the key table's values at program start, the ones a missing file leaves in place.
constexpr int16_t kStartKeys[kKeyActionCount] = {72, 80, 75, 77, 71, 73, 79, 78, 156, 81, 82, 76, 83};
// Every entry differs from kStartKeys, so a key taken from the file can be told apart from one
// left at its start value.
constexpr int16_t kOtherKeys[kKeyActionCount] = {17, 31, 30, 32, 16, 18, 42, 57, 29, 0x101, 19, 20, 21};

using SettingsTest = MachineTest;

TEST_F(SettingsTest, WrittenValuesReadBackUnchangedInA46ByteFile) {
  music_volume = 7;
  effects_volume = 3;
  for (int i = 0; i < kKeyActionCount; ++i) user_keys[i] = kOtherKeys[i];
  detail_level = 2;
  screen_mode_setting = 1;
  saved_window_scale = 0.75;
  S_WriteSettings();
  const std::string file = dir_.Read("settings.dat");
  EXPECT_EQ(file, SettingsBytes(7, 3, kOtherKeys, 2, 1, 0.75));

  // The values are reset before reading, so every value checked afterwards comes from the file.
  AllModulesToProgramStart();
  S_ReadSettings();
  EXPECT_EQ(music_volume, 7);
  EXPECT_EQ(effects_volume, 3);
  for (int i = 0; i < kKeyActionCount; ++i) EXPECT_EQ(user_keys[i], kOtherKeys[i]) << i;
  EXPECT_EQ(detail_level, 2);
  EXPECT_EQ(screen_mode_setting, 1);
  EXPECT_EQ(saved_window_scale, 0.75);
}

TEST_F(SettingsTest, WriteThatFailsKeepsTheEarlierFile) {
  music_volume = 7;
  S_WriteSettings();
  const std::string earlier = dir_.Read("settings.dat");
  music_volume = 2;
  {
    // Writing is limited to 20 of the 46 bytes, so the write fails partway; the earlier file must
    // survive whole.
    FileSizeLimit full_disk(20);   // the file is 46 bytes
    S_WriteSettings();
  }
  EXPECT_EQ(dir_.Read("settings.dat"), earlier);
}

TEST_F(SettingsTest, MissingFileKeepsTheStartValuesAndLeavesTheCdAlone) {
  music_volume = 255;   // the value in effect before any settings
  S_ReadSettings();
  EXPECT_EQ(music_volume, 255);
  EXPECT_EQ(effects_volume, 165);
  for (int i = 0; i < kKeyActionCount; ++i) EXPECT_EQ(user_keys[i], kStartKeys[i]) << i;
  EXPECT_EQ(detail_level, 0);
  EXPECT_EQ(screen_mode_setting, 0);
  EXPECT_EQ(saved_window_scale, 1.0);
  // A last_volume of -1 means that no CD volume was requested.
  EXPECT_EQ(music_requests.last_volume, -1);
}

TEST_F(SettingsTest, SoftwareOnlyProgramStartsAtMediumDetailWithoutAFile) {
  software_only_build = true;
  S_ReadSettings();
  EXPECT_EQ(detail_level, 1);
}

TEST_F(SettingsTest, MusicVolumeSetsTheCdVolume) {
  const struct {
    int16_t music;
    int32_t cd;
  } cases[] = {{4, 105}, {0, 0}, {10, 255}, {1, 30}};
  for (const auto& c : cases) {
    AllModulesToProgramStart();
    dir_.Write("settings.dat", SettingsBytes(c.music, 5, kStartKeys, 0, 0, 1.0));
    S_ReadSettings();
    EXPECT_EQ(music_volume, c.music);
    EXPECT_EQ(music_requests.last_volume, c.cd) << c.music;
  }
}

TEST_F(SettingsTest, AcceleratorForcesHighResolutionFullWindow) {
  dir_.Write("settings.dat", SettingsBytes(5, 5, kStartKeys, 1, 0, 0.5));
  accel_enabled = 1;
  S_ReadSettings();
  // The accelerator flag is turned off again so that later tests do not inherit it.
  accel_enabled = 0;
  EXPECT_EQ(screen_mode_setting, 1);
  EXPECT_EQ(saved_window_scale, 1.0);
  EXPECT_EQ(detail_level, 1);
  EXPECT_EQ(accel_detail_loaded, 1);
}

TEST_F(SettingsTest, ShortFileTakesOnlyTheFieldsItHoldsInFull) {
  const std::string full = SettingsBytes(6, 4, kOtherKeys, 2, 1, 0.5);
  const struct {
    size_t length;
    int16_t music, effects;
    int keys_taken;
    int32_t detail, mode;
    double scale;
  } cases[] = {
      {0, 255, 165, 0, 0, 0, 1.0}, {3, 6, 165, 0, 0, 0, 1.0},   // effects volume cut in half
      {9, 6, 4, 2, 0, 0, 1.0},                                  // the third key cut in half
      {33, 6, 4, 13, 0, 0, 1.0},                                // detail level cut short
      {42, 6, 4, 13, 2, 1, 1.0},                                // window scale cut short
      {45, 6, 4, 13, 2, 1, 1.0},
  };
  for (const auto& c : cases) {
    AllModulesToProgramStart();
    // Music is set to 255 so that a volume not taken from the file shows as 255 rather than a
    // value from the file.
    music_volume = 255;
    dir_.Write("settings.dat", full.substr(0, c.length));
    S_ReadSettings();
    EXPECT_EQ(music_volume, c.music) << c.length;
    EXPECT_EQ(effects_volume, c.effects) << c.length;
    for (int i = 0; i < kKeyActionCount; ++i)
      EXPECT_EQ(user_keys[i], i < c.keys_taken ? kOtherKeys[i] : kStartKeys[i]) << c.length << " " << i;
    EXPECT_EQ(detail_level, c.detail) << c.length;
    EXPECT_EQ(screen_mode_setting, c.mode) << c.length;
    EXPECT_EQ(saved_window_scale, c.scale) << c.length;
  }
}

TEST_F(SettingsTest, DamagedValuesAreNotTaken) {
  // Volumes outside 0-10 come back clamped; a detail level, screen mode or
  // window size that no screen can show keeps the value in effect.
  const struct {
    int16_t music, effects;
    int32_t detail, mode;
    double scale;
    int16_t want_music, want_effects;
    int32_t want_detail, want_mode;
    double want_scale;
  } cases[] = {
      {-3, 99, 7, 2, 1.5, 0, 10, 0, 0, 1.0},
      {12, -1, -1, -5, -0.25, 10, 0, 0, 0, 1.0},
      {5, 5, 2, 1, 0.0, 5, 5, 2, 1, 1.0},
      {5, 5, 1, 0, __builtin_nan(""), 5, 5, 1, 0, 1.0},
  };
  for (const auto& c : cases) {
    AllModulesToProgramStart();
    dir_.Write("settings.dat", SettingsBytes(c.music, c.effects, kStartKeys, c.detail, c.mode, c.scale));
    S_ReadSettings();
    EXPECT_EQ(music_volume, c.want_music);
    EXPECT_EQ(effects_volume, c.want_effects);
    EXPECT_EQ(detail_level, c.want_detail);
    EXPECT_EQ(screen_mode_setting, c.want_mode);
    EXPECT_EQ(saved_window_scale, c.want_scale);
  }
}

TEST_F(SettingsTest, AFileThatCannotBeCreatedIsSilent) {
  // A folder where the file should be: the write fails and nothing is reported.
  dir_.Write("settings.dat/x", "");
  EXPECT_NO_THROW(S_WriteSettings());
}

}   // namespace
