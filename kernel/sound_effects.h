// The sound-effect manager.
#pragma once

// Clears every playing-sound slot and collects the level's looped ambient effects.
void mn_reset_sound_effects();
