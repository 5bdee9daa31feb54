// Level preparation: load a level and set up everything that lives in it.
#pragma once
#include <cstdint>

// 1 on success; 0 when a section of the level file failed (the reason is in
// message_buffer).
int32_t PrepareLevel(int32_t level_number);
void ClearLevelStatistics();

// The music track each level starts with (0 none).
extern const int16_t level_music_tracks[22];
// Clears the per-level game flags (flip map, music triggers, loaded bits...).
void ClearGameFlags();
