// The settings file "settings.dat": 46 bytes, little-endian, no header:
//   int16 music_volume, int16 effects_volume, 13 x int16 user_keys,
//   int32 detail_level, int32 screen_mode_setting, float64 saved_window_scale.
// The other globals it carries live with their owners (music_volume and
// effects_volume in platform/sound.h, screen_mode_setting and
// saved_window_scale in game_flow.h, user_keys in platform/input.h).
#pragma once
#include <cstdint>

#include "platform/sound.h"   // music_volume, effects_volume

constexpr int32_t kSettingsFileSize = 46;
constexpr const char* kSettingsFileName = "settings.dat";

// Reads the file when it exists (a missing file keeps the values in effect),
// sets the CD volume from the music volume, and with the accelerator forces
// the 640x480 full-window display.
void S_ReadSettings();
// Creates the file and writes the six fields; a failure is silent.
void S_WriteSettings();

// Software renderer: 0 low, 1 medium, 2 high; accelerator: 0 normal, 1 mipmapping.
extern int32_t detail_level;
// The detail level the accelerator's level textures were loaded at (0
// normal, 1 mipmapped): the settings file sets it with the board on, and a
// menu that changed the detail level reloads the textures.
extern int32_t accel_detail_loaded;

// Program-start value: detail level 0 (1 in the software-only program).
void SettingsToProgramStart();
