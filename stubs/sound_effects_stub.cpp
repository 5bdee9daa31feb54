// Stand-in for the sound-effect manager's master volume until that manager is
// built: the value it has at program start.
#include "kernel/sound_effects.h"

int32_t master_volume = 32;
