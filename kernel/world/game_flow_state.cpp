// The game flow's values that the layers below the game read or set: the
// level being played, the phase flags, the inventory's and passport's
// choices, the display mode and window. Apart from the request loop, so
// that reading them does not take in the whole game (the installer reads
// the display values).
#include "kernel/world/game_flow_state.h"
#include "kernel/world/sound_effects.h"

int32_t active_level = 0;
int32_t temporary_display = 0;
int32_t display_high_res = 0;
int32_t screen_mode_setting = 0;
double window_scale = 1.0;
double saved_window_scale = 1.0;
int32_t level_finished = 0;
int32_t title_level_in_memory = 0;
int32_t title_idle_frames = 0;
int32_t title_demo_due = 0;
int16_t inventory_choice = 0;
int32_t passport_page = 0;
int32_t passport_slot = 0;
int32_t last_demo_level = 1;
int32_t inventory_request = 1;
