// The game's levels as the stored formats and the menus name them: which
// may be chosen, their display titles (a save slot's title is its level's)
// and their secrets. The order they are played in is the game's
// (kernel/game/level_order.h).
#pragma once
#include <cstdint>

constexpr int32_t kLevelTitleCount = 22;

// Every level that may be played, ended by -1; its length is counted into
// selectable_level_count whenever the list is searched.
extern const int16_t selectable_levels[];
extern int16_t selectable_level_count;
// Secrets of levels 0-15.
extern const uint8_t secrets_per_level[16];
// Display title of each level 0-21.
extern const char* const level_titles[kLevelTitleCount];

int32_t IsLevelSelectable(int32_t level);
