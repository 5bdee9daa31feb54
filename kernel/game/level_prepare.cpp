// PrepareLevel: turns a level number into a playable level.
#include "kernel/game/level_prepare.h"

#include "frontend/overlay.h"
#include "frontend/text.h"
#include "kernel/game/camera.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/savegame_state.h"
#include "kernel/world/effects.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "kernel/world/savegame.h"
#include "kernel/world/sound_effects.h"
#include "objects/armed_enemies.h"
#include "objects/creature_slots.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "platform/cd_audio.h"
#include "render/frame_present.h"
#include "render/screen.h"

// Indexed by active_level once PrepareLevel has checked its range. 0 starts no track. The savegame
// entry is never read, because a savegame resolves to its saved level first and numbers from
// kLevelSavegame up are rejected.
const int16_t level_music_tracks[kLevelCount] = {
    0,                // 0 home
    57, 57, 57, 57,   // 1-4
    59, 59, 59,       // 5-7
    58, 58,           // 8-9
    59, 59, 59,       // 10-12
    58,               // 13
    60, 60,           // 14-15
    0,  0,  0,  0,    // 16-19 cut-scenes
    2,                // 20 title
    0,                // 21 savegame
};

void ClearGameFlags() {
  rooms_flipped = 0;
  for (int32_t& word : flip_switches) word = 0;
  for (int16_t& word : music_trigger_flags) word = 0;
  // Every object type loses its loaded bit, so none keeps it from the previous level.
  for (ObjectType& type : object_types) type.flags &= uint8_t(~kObjLoaded);
  // The text slots are reset later in PrepareLevel, so these pointers are dropped rather than left
  // pointing at old strings.
  ammo_counter_text = nullptr;
  notice_text = nullptr;
  level_finished = 0;
  scripted_effect = -1;
  recurring_gunman_item = -1;
}

int32_t PrepareLevel(int32_t level_number) {
  // For a savegame, active_level becomes the saved level, so the load, the music and the range
  // check all follow that saved level.
  active_level = level_number == kLevelSavegame ? SavedLevelNumber() : level_number;
  // A savegame naming no level of the game would index past the level list.
  if (active_level < 0 || active_level >= kLevelSavegame) {
    const int32_t bad = active_level;
    active_level = 0;
    // Even a refused level clears the flags, so nothing from an earlier level outlives the
    // failure.
    ClearGameFlags();
    return LevelFail("PrepareLevel(): No level %d", bad);
  }
  S_OnLevelStart(active_level, -1);
  ClearGameFlags();
  // Set to -1 so that SetUpPlayer runs only when loading the level placed a player item.
  player.item_number = -1;
  if (!LoadLevelByNumber(active_level)) return 0;
  if (player.item_number != -1) SetUpPlayer();

  Effects_Array = game_malloc_records<Effect>(kEffectCount, 36, kMemEffectsArray);
  ResetEffectPool();

  AllocateCreatureSlots();
  InitOverlayColours();
  ResetTextStrings();
  ClearPickupIcons();
  S_StartLevelDisplay();
  health_bar_frames = 100;
  mn_reset_sound_effects();
  // Runs after the level is fully set up, so the saved state overwrites the fresh level's.
  if (level_number == kLevelSavegame) ApplySavegame();
  if (level_music_tracks[active_level] != 0) S_StartMusicTrack(level_music_tracks[active_level]);
  ClearCameraUnderwater();
  return 1;
}
