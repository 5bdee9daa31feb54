// The installer's reader of the title level: the font, sprites and test
// sound go into the memory pool as the game's loader puts them; rooms,
// boxes and the rest are read past. The shade table is rebuilt from the
// palette of the installer's background picture.
#pragma once
#include <cstdint>

struct LevelFile;

// 1 when the whole file was read; 0 when it cannot be opened or a kept
// section fails (the reason in message_buffer).
int32_t LoadSetupLevel();

void RebuildShadeTable(const uint8_t* file_table);
// Row of 256 entries: each colour of `palette` scaled by (64 - a) / 32,
// mapped to its nearest palette entry (ties keep the higher index).
void BuildShadeLevel(int32_t a, const uint8_t* palette, uint8_t* row);
int32_t SkipRooms(LevelFile* file);
int32_t SkipBoxes(LevelFile* file);
int32_t CheckSetupItems(LevelFile* file);
int32_t ReadSetupSamples(LevelFile* file);

// Read-past steps the reader does not use (the installer never needs them).
int32_t SkipPalette(LevelFile* file);
int32_t SkipCameraPoints(LevelFile* file);
int32_t SkipSoundSources(LevelFile* file);
int32_t SkipCutSceneFrames(LevelFile* file);
int32_t SkipDemoData(LevelFile* file);
