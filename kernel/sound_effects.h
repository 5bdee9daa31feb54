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

// How one sound effect picks its sample (8 bytes in the level file's sound
// section, read by S_ReadLevelSamples).
struct SampleInfo {
  int16_t first_sample;   // first alternative in the level's sample set
  int16_t volume;         // 0..32767
  int16_t chance;         // 0 always, else played when a visual random number is at most this
  uint16_t flags;         // bits 0-1 play mode, 2-5 alternatives, 0x1000 no pan, 0x2000 random pitch, 0x4000 random volume cut
};

// The master effects volume (0..63) that every started effect is scaled by.
extern int32_t master_volume;
