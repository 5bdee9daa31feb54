// The sound-effect manager.
#pragma once
#include <cstdint>

#include "platform/sound.h"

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

// master_volume, the effects volume every started voice is scaled by, is
// the sound device's (platform/sound.h).

// ---- Playing-sound slots ----

constexpr int32_t kSoundSlotCount = 24;
constexpr int32_t kMaxAmbientEffects = 8;

// Sample info flags.
constexpr uint16_t kSampleModeMask = 0x3;   // play mode
constexpr uint16_t kSampleModeOnce = 0;     // not restarted while it plays for the same source
constexpr uint16_t kSampleModeRestart = 1;
constexpr uint16_t kSampleModeLooped = 2;
constexpr uint16_t kSampleModeNever = 3;
constexpr uint16_t kSampleNoPan = 0x1000;
constexpr uint16_t kSampleRandomPitch = 0x2000;
constexpr uint16_t kSampleRandomVolume = 0x4000;

// Slot flags.
constexpr uint16_t kSlotPlaying = 0x1;
constexpr uint16_t kSlotLooped = 0x2;
constexpr uint16_t kSlotSameSource = 0x4;   // set by mn_pick_slot, cleared by mn_play_effect
constexpr uint16_t kSlotNotPositional = 0x8;

struct SoundEffectSlot {
  int32_t handle = -1;           // voice, -1 none (0 is a real voice)
  const Pose* owner = nullptr;   // where the sound comes from; null = not positional
  int32_t distance = -1;         // squared distance of this frame's nearest request; -1 none
  int16_t volume = 0;            // 0..32767
  int16_t pan = 0;               // angle from the player's view, 0 ahead
  int16_t effect = -1;
  uint16_t flags = 0;
};

extern SoundEffectSlot sound_slots[kSoundSlotCount];
// The level's looped effects in effect-number order; ambient_effects[i] owns slot i.
extern int16_t ambient_effects[kMaxAmbientEffects];
extern int32_t ambient_effect_count;
extern int32_t saved_master_volume;
extern int32_t master_fade_active;
extern int32_t master_fade_counter;
extern int32_t master_fade_interval;
extern int32_t voices_adjusted;   // voices changed by the last mn_refresh_slots

SoundEffectSlot* mn_pick_slot(int32_t effect, int32_t distance, const Pose* owner, int32_t mode);
// Each logic frame before the sound sources play: no looped slot is requested yet.
void mn_expire_ambients();
// Each logic frame after the sound sources: follows sources, stops what nobody asked for.
void mn_refresh_slots();
// Volume and pan of a slot from where its owner is now.
void mn_place_looped_slot(SoundEffectSlot* slot);
void mn_set_master_volume(int32_t volume);
void mn_begin_fade();
void mn_set_fade_interval(int32_t frames);
void mn_wipe_slot(SoundEffectSlot* slot);
void mn_release_handle_twins(SoundEffectSlot* slot);

// ---- Request history ----

// The last requests the manager received, whether or not they were heard: a
// missing or stray sound is traced to the request that caused it.
enum SoundRequestKind : int16_t {
  kSoundRequestPlay = 0,
  kSoundRequestSilence = 1,
  kSoundRequestHalt = 2,
  kSoundRequestReset = 3,
};
struct SoundRequest {
  int16_t kind = kSoundRequestPlay;
  int16_t effect = -1;
  int16_t water = 0;
  int16_t result = 0;       // mn_play_effect's answer
  uint8_t positioned = 0;   // a position (or an owner) came with the request
  int32_t x = 0, y = 0, z = 0;
};
constexpr int32_t kSoundRequestHistory = 64;
extern SoundRequest sound_requests[kSoundRequestHistory];
extern int32_t sound_request_count;   // requests since the last reset; number i is at i % 64

// Program-start values of every global of the manager (and an empty history).
void SoundEffectsToProgramStart();
