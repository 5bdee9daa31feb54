// The game flow's values that the layers below the game read or set: the
// request codes, the level being played, the phase flags, the inventory's
// and passport's choices, and the display mode and window. The request loop
// that runs on them is the game's (kernel/game/game_flow.h).
#pragma once
#include <cstdint>

#include "platform/sound.h"   // sound_enabled, music_volume

// What a phase asks to run next: kind in bits 6-8, level number in bits 0-5.
enum RequestKind : int32_t {
  kRequestLevel = 0x000,
  kRequestCutScene = 0x040,
  kRequestDemo = 0x0c0,
  kRequestTitle = 0x100,
  kRequestLevelComplete = 0x140,
  kRequestExit = 0x180,
  kRequestTitleAfterHome = 0x1c0,
};
constexpr int32_t kRequestLevelMask = 0x3f;
constexpr int32_t kLevelHome = 0, kLevelTitle = 20, kLevelSavegame = 21;

// Globals shared by the phases (program-start values in GameFlowToProgramStart).
extern int32_t active_level;
extern int32_t level_finished;
extern int32_t title_level_in_memory;
extern int32_t title_idle_frames;
extern int32_t title_demo_due;
extern int16_t inventory_choice;
extern int32_t passport_page;
extern int32_t passport_slot;
extern int32_t temporary_display;
extern int32_t display_high_res;
extern int32_t screen_mode_setting;
extern double window_scale;
extern double saved_window_scale;
extern int32_t last_demo_level;
extern int32_t inventory_request;
