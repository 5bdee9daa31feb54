// The sound-effect manager.
#pragma once
#include <cstdint>

struct Pose;

// Clears every playing-sound slot and collects the level's looped ambient effects.
void mn_reset_sound_effects();

// Plays sound effect `effect` at `position` (null: no position, full volume,
// no pan). water: 0 only while the camera is in a dry room, 1 only while it
// is in a water room, 2 always. 1 when played (or kept), 0 when not.
int32_t mn_play_effect(int32_t effect, const Pose* position, int32_t water);
// Stops the looped ambient sounds.
void mn_halt_ambients();
// Stops sounds: with an owner, its slot playing `effect` (every slot of the
// owner for effect -1); without one, every playing slot of `effect`.
void mn_silence_effect(int32_t effect, const Pose* owner);
