// The running level in and out of the savegame: the objects' states, the
// inventory and the player's record, which all sit above the world's
// savegame record (kernel/world/savegame.h).
#pragma once
#include <cstdint>

// A level's start kit from what the inventory holds and the player carries.
void StoreStartInfoFromInventory(int32_t level);
// Serialises the running level into save_record.
void BuildSavegame();
// Replays save_record onto the level just loaded (level preparation of 21).
void ApplySavegame();

// A "Save Game?" dialog over the saved background (dimmed when `dim`):
// 1 for "YES", 0 for "NO" or Esc. Nothing asks for it.
int32_t AskSaveGame(int32_t dim);
