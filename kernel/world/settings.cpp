#include "kernel/world/settings.h"
#include "platform/little_endian.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/world/game_flow_state.h"
#include "kernel/world/system.h"
#include "platform/cd_audio.h"
#include "platform/input.h"
#include "platform/machine/files.h"

int32_t detail_level = 0;
int32_t accel_detail_loaded = 0;

namespace {

constexpr int16_t kMaxVolume = 10;

// Field offsets in the file.
constexpr int32_t kMusicAt = 0;
constexpr int32_t kEffectsAt = 2;
constexpr int32_t kKeysAt = 4;
constexpr int32_t kDetailAt = 30;
constexpr int32_t kScreenModeAt = 34;
constexpr int32_t kWindowScaleAt = 38;

int16_t clamp_volume(int16_t v) { return v < 0 ? int16_t(0) : v > kMaxVolume ? kMaxVolume : v; }

// Takes the fields that the `got` bytes of the file hold in full. The file is
// outside input: values no screen could show are not taken, and the field
// keeps the value in effect.
void take_fields(const uint8_t* b, int32_t got) {
  if (got >= kEffectsAt) music_volume = clamp_volume(int16_t(LoadU16(b + kMusicAt)));
  if (got >= kKeysAt) effects_volume = clamp_volume(int16_t(LoadU16(b + kEffectsAt)));
  for (int32_t i = 0; i < kKeyActionCount; ++i) {
    if (got < kKeysAt + 2 * (i + 1)) break;
    // Taken as stored: the input word treats a code that is neither a scan
    // code nor a joystick code as unbound.
    user_keys[i] = int16_t(LoadU16(b + kKeysAt + 2 * i));
  }
  if (got >= kScreenModeAt) {
    const int32_t d = int32_t(LoadU32(b + kDetailAt));
    if (d >= 0 && d <= 2) detail_level = d;
  }
  if (got >= kWindowScaleAt) {
    const int32_t m = int32_t(LoadU32(b + kScreenModeAt));
    if (m == 0 || m == 1) screen_mode_setting = m;
  }
  if (got >= kSettingsFileSize) {
    const uint64_t bits = uint64_t(LoadU32(b + kWindowScaleAt)) | uint64_t(LoadU32(b + kWindowScaleAt + 4)) << 32;
    double scale;
    std::memcpy(&scale, &bits, sizeof scale);
    // The view window code divides by this and sizes the window from it.
    if (std::isfinite(scale) && scale > 0.0 && scale <= 1.0) saved_window_scale = scale;
  }
}

}   // namespace

void SettingsToProgramStart() { detail_level = software_only_build ? 1 : 0; }

void S_ReadSettings() {
  if (std::FILE* f = MachineOpenFile(kSettingsFileName, "rb")) {
    uint8_t bytes[kSettingsFileSize] = {};
    const int32_t got = int32_t(std::fread(bytes, 1, sizeof bytes, f));
    std::fclose(f);
    take_fields(bytes, got);
    S_SetMusicVolume(MusicVolumeToCD(music_volume));
  } else if (software_only_build) {
    detail_level = 1;
  }
  if (AccelActive()) {
    screen_mode_setting = 1;
    saved_window_scale = 1.0;
    accel_detail_loaded = detail_level;
  }
}

void S_WriteSettings() {
  uint8_t bytes[kSettingsFileSize];
  StoreU16(bytes + kMusicAt, uint16_t(music_volume));
  StoreU16(bytes + kEffectsAt, uint16_t(effects_volume));
  for (int32_t i = 0; i < kKeyActionCount; ++i) StoreU16(bytes + kKeysAt + 2 * i, uint16_t(user_keys[i]));
  StoreU32(bytes + kDetailAt, uint32_t(detail_level));
  StoreU32(bytes + kScreenModeAt, uint32_t(screen_mode_setting));
  uint64_t bits;
  std::memcpy(&bits, &saved_window_scale, sizeof bits);
  StoreU32(bytes + kWindowScaleAt, uint32_t(bits));
  StoreU32(bytes + kWindowScaleAt + 4, uint32_t(bits >> 32));
  // Written whole or not at all: a failed write keeps the settings file as it was.
  MachineReplaceFile(kSettingsFileName, bytes, sizeof bytes);
}
