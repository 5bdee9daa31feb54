// The game flow's values that the platform layer and the renderer read:
// the level being played, the display mode and window, the sound switch,
// the music volume and the effects volume the sound layer scales by.
// Apart from the request loop, so that reading them does not take in the
// whole game (the installer reads the display values).
#include "kernel/game/game_flow.h"
#include "kernel/world/sound_effects.h"

int32_t active_level = 0;
int32_t temporary_display = 0;
int32_t display_high_res = 0;
int32_t screen_mode_setting = 0;
double window_scale = 1.0;
double saved_window_scale = 1.0;
