// The sound-effect manager: picks, places and keeps alive the level's sound
// effects in 24 slots. The first ambient_effect_count slots belong to the
// looped effects (one each, kept by the nearest source every frame); the rest
// hold one-shot sounds that follow their source while they play.
#include "kernel/world/sound_effects.h"

#include <cstdio>

#include "kernel/world/camera.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/player_record.h"
#include "kernel/world/random.h"
#include "kernel/world/system.h"
#include "platform/sound.h"
#include "render/geometry/maths.h"

// mn_set_master_volume writes this together with master_volume, and mn_reset_sound_effects copies
// it back into master_volume, so a reset undoes whatever a fade has taken off.
int32_t saved_master_volume = 32;
// While this is set, mn_refresh_slots lowers master_volume by one every master_fade_interval
// refreshes, stopping at 0; for example, from 32 at the default interval of 10 it reaches silence
// after 320 refreshes.
int32_t master_fade_active = 0;
int32_t master_fade_counter = 0;
int32_t master_fade_interval = 10;
int32_t voices_adjusted = 0;
SoundEffectSlot sound_slots[kSoundSlotCount];
int16_t ambient_effects[kMaxAmbientEffects];
int32_t ambient_effect_count = 0;
SoundRequest sound_requests[kSoundRequestHistory];
int32_t sound_request_count = 0;

namespace {

// Sounds further than this on any axis are not heard at all.
constexpr int32_t kHearingBox = 8192;

// The entry is cleared before it is filled, so a result or position left by the request 64 places
// earlier never shows in the new one.
void note_request(SoundRequestKind kind, int32_t effect, const Pose* position, int32_t water) {
  SoundRequest& r = sound_requests[uint32_t(sound_request_count) % kSoundRequestHistory];
  r = SoundRequest{};
  r.kind = kind;
  r.effect = int16_t(effect);
  r.water = int16_t(water);
  if (position) {
    r.positioned = 1;
    r.x = position->x;
    r.y = position->y;
    r.z = position->z;
  }
  // KEPT: wraps after two billion requests; the index stays in range.
  sound_request_count = int32_t(uint32_t(sound_request_count) + 1u) & 0x7fffffff;
}

// The entry note_request just filled sits at (count - 1) mod 64, and adding 64 first keeps the sum
// positive; for example, after request number 64, count is 65 and (65 + 63) % 64 = 0, the entry
// that request went to.
void set_last_result(int32_t result) {
  const uint32_t last = uint32_t(sound_request_count + kSoundRequestHistory - 1) % kSoundRequestHistory;
  sound_requests[last].result = int16_t(result);
}

// The effect's sample info, or null when the level has none for it. Both the
// effect number and the lookup entry come from callers and level data.
const SampleInfo* info_of(int32_t effect) {
  // Only 0..255 are looked up; a negative lookup entry, or one past sample_info_count, means the
  // level has no sound for the effect.
  if (effect < 0 || effect > 255 || sample_infos == nullptr) return nullptr;
  const int32_t index = sample_lookup[effect];
  if (index < 0 || index >= sample_info_count) return nullptr;
  return &sample_infos[index];
}

// A camera room outside the room table counts as dry, so sounds meant for water rooms do not play
// from it.
int32_t camera_in_water() {
  const int32_t room = camera_state.pos.room;
  if (rooms == nullptr || room < 0 || room >= room_count) return 0;
  return (rooms[room].flags & kRoomWater) ? 1 : 0;
}

// Angle of the source seen from the player's view direction (hips, torso
// and head together), 0 straight ahead.
int16_t pan_toward(const Pose& source) {
  // Without a player the sound is centred. The subtraction is taken as an unsigned 16-bit angle,
  // so any difference wraps into one turn, and a source along the view line gives 0.
  if (player_item == nullptr) return 0;
  const Pose& p = player_item->pose;
  const int32_t heading = ArcTangent2(source.z - p.z, source.x - p.x);
  const int32_t view = int32_t(p.yaw) + player.torso_yaw + player.head_yaw;
  return int16_t(uint16_t(uint32_t(heading - view)));
}

// Squared distance from the camera's target, or -1 outside the hearing box.
int32_t squared_distance(const Pose& source) {
  // Distance is measured from the camera's target, not the player. Each axis is tested before
  // squaring, so a source 9000 units off on one axis is not heard even when it is level with the
  // target.
  const int32_t dx = source.x - camera_state.target.x;
  const int32_t dy = source.y - camera_state.target.y;
  const int32_t dz = source.z - camera_state.target.z;
  if (dx < -kHearingBox || dx > kHearingBox || dy < -kHearingBox || dy > kHearingBox || dz < -kHearingBox ||
      dz > kHearingBox)
    return -1;
  return dx * dx + dy * dy + dz * dz;   // at most 3 x 8192 squared: fits
}

// The voice is cut before the slot is cleared, because a cleared slot has no handle left to cut.
void stop_and_wipe(SoundEffectSlot* slot) {
  S_CutVoice(slot->handle);
  mn_wipe_slot(slot);
}

}   // namespace

// A wiped slot has flags 0, handle -1, distance -1 and effect -1, which mn_pick_slot treats as
// free.
void mn_wipe_slot(SoundEffectSlot* slot) { *slot = SoundEffectSlot{}; }

// A voice number is reused by the kit once its sound ends: a slot still
// holding it would otherwise steer the new sound.
void mn_release_handle_twins(SoundEffectSlot* slot) {
  for (SoundEffectSlot& other : sound_slots)
    if (&other != slot && other.handle == slot->handle) other.handle = -1;
}

// The request is recorded even with sound off. Walking effects 0..255 in order makes
// ambient_effects ascend, so the i-th looped effect owns slot i; a negative volume or a ninth
// looped effect ends the program.
void mn_reset_sound_effects() {
  note_request(kSoundRequestReset, -1, nullptr, 0);
  if (!sound_enabled) return;
  master_volume = saved_master_volume;
  master_fade_active = 0;
  master_fade_counter = 0;
  for (SoundEffectSlot& slot : sound_slots) mn_wipe_slot(&slot);
  S_SilenceAllVoices();
  ambient_effect_count = 0;
  for (int32_t effect = 0; effect < 256; ++effect) {
    const SampleInfo* info = info_of(effect);
    if (info == nullptr) continue;
    if (info->volume < 0) {
      std::snprintf(message_buffer, sizeof message_buffer, "sample info for effect %d has incorrect volume(%d)", effect,
                    info->volume);
      S_ExitWithMessage(message_buffer);
    }
    if ((info->flags & kSampleModeMask) == kSampleModeLooped) {
      if (ambient_effect_count == kMaxAmbientEffects)
        S_ExitWithMessage("Ran out of ambient fx slots in mn_reset_sound_effects()");
      ambient_effects[ambient_effect_count++] = int16_t(effect);
    }
  }
}

// Looped effects may only use the slot of their place in ambient_effects. Within one frame the
// nearest request wins: with sources at 400 and then 900 the second gets null, and with 900 and
// then 400 the second takes over.
SoundEffectSlot* mn_pick_slot(int32_t effect, int32_t distance, const Pose* owner, int32_t mode) {
  if (mode == kSampleModeLooped) {
    for (int32_t i = 0; i < ambient_effect_count; ++i) {
      if (ambient_effects[i] != effect) continue;
      SoundEffectSlot* slot = &sound_slots[i];
      // Unsigned: a slot nobody asked for this frame (-1) always yields.
      if (slot->flags == 0 || uint32_t(distance) < uint32_t(slot->distance)) return slot;
      return nullptr;
    }
    return nullptr;
  }
  // A playing one-shot of the same effect and owner is handed back marked as same source; two
  // requests without an owner also match each other.
  for (int32_t i = ambient_effect_count; i < kSoundSlotCount; ++i) {
    SoundEffectSlot* slot = &sound_slots[i];
    if ((slot->flags & kSlotPlaying) && slot->effect == effect && slot->owner == owner) {
      slot->flags |= kSlotSameSource;
      return slot;
    }
  }
  // Free one-shot slots are taken from slot 23 downward, away from the ambient block; with none
  // free the sound is dropped.
  for (int32_t i = kSoundSlotCount - 1; i >= ambient_effect_count; --i)
    if (sound_slots[i].flags == 0) return &sound_slots[i];
  return nullptr;
}

namespace {

// One-shots ignore distance, so 0 is passed. A once-mode sound already playing for this source is
// left alone and counts as played; restart mode cuts it and starts over in the same slot.
int32_t play_one_shot(int32_t effect, const Pose* position, int32_t mode, int32_t sample, int32_t volume, int32_t pitch,
                      int32_t pan, uint16_t positional_bit) {
  SoundEffectSlot* slot = mn_pick_slot(effect, 0, position, mode);
  if (slot == nullptr) return 0;
  if (slot->flags & kSlotSameSource) {
    slot->flags &= uint16_t(~kSlotSameSource);
    if (mode == kSampleModeOnce) return 1;
    S_CutVoice(slot->handle);
  }
  const int32_t handle = S_PlaySampleOnce(sample, volume, pitch, pan);
  if (handle < 0) {
    mn_wipe_slot(slot);   // a stopped restart must not look as if it still played
    return 0;
  }
  // The handle is stored before clearing twins, so only other slots lose this voice number.
  slot->handle = handle;
  mn_release_handle_twins(slot);
  slot->owner = position;
  // The whole flag word is replaced, dropping any flags left from the slot's earlier sound.
  slot->flags = uint16_t(kSlotPlaying | positional_bit);
  slot->effect = int16_t(effect);
  slot->volume = int16_t(volume);
  slot->pan = int16_t(pan);
  return 1;
}

// The owner is stored even at zero volume, so the slot follows the latest requester.
int32_t play_looped(int32_t effect, const Pose* position, int32_t distance, int32_t sample, int32_t volume,
                    int32_t pitch, int32_t pan) {
  SoundEffectSlot* slot = mn_pick_slot(effect, distance, position, kSampleModeLooped);
  if (slot == nullptr) return 0;
  slot->owner = position;
  // A loop already running is only retargeted; a silent request sets distance -1, so
  // mn_refresh_slots stops it unless a nearer request comes later in the frame.
  if (slot->flags & kSlotLooped) {
    if (volume > 0) {
      slot->distance = distance;
      slot->pan = int16_t(pan);
      slot->volume = int16_t(volume);
    } else {
      slot->distance = -1;
      slot->volume = 0;
    }
    return 1;
  }
  // A loop is started only when audible; otherwise the slot stays unclaimed with distance -1.
  if (volume > 0) {
    const int32_t handle = S_PlaySampleLooped(sample, volume, pitch, pan);
    if (handle < 0) {
      mn_wipe_slot(slot);
      return 0;
    }
    slot->handle = handle;
    mn_release_handle_twins(slot);
    slot->distance = distance;
    slot->effect = int16_t(effect);
    slot->pan = int16_t(pan);
    slot->volume = int16_t(volume);
    slot->flags = kSlotPlaying | kSlotLooped;
  } else {
    slot->distance = -1;
  }
  return 1;
}

int32_t play_effect(int32_t effect, const Pose* position, int32_t water) {
  // Water values other than 0 and 1 skip the camera-room test.
  if ((water == 0 || water == 1) && camera_in_water() != water) return 0;
  const SampleInfo* info = info_of(effect);
  if (info == nullptr) return 0;
  // A nonzero chance plays only when the random draw does not exceed it.
  if (info->chance != 0 && NextVisualRandom() > info->chance) return 0;

  int32_t distance = 0;
  uint16_t positional_bit = kSlotNotPositional;
  if (position) {
    distance = squared_distance(*position);
    if (distance < 0) return 0;
    positional_bit = 0;
  }
  // Volume drops by 4 per unit of SquareRoot of the squared distance: volume 20000 at 2000 units
  // (squared 4,000,000) gives 20000 - 8000 = 12000.
  int32_t volume = info->volume - 4 * SquareRoot(uint32_t(distance));
  if (info->flags & kSampleRandomVolume) volume -= NextVisualRandom() / 4;
  int32_t pan = 0;
  // No pan is taken for unplaced sounds, no-pan samples, or a source at the target itself.
  if (position && !(info->flags & kSampleNoPan) && distance != 0) pan = pan_toward(*position);

  const int32_t mode = info->flags & kSampleModeMask;
  // A silent looped effect goes on, so play_looped can mark its slot unrequested.
  if (volume <= 0 && mode != kSampleModeLooped) return 0;
  int32_t pitch = 100;
  // The pitch offset scales the random draw; a draw of 8192 gives 90 + 5 = 95.
  if (info->flags & kSampleRandomPitch) pitch = 90 + NextVisualRandom() * 10 / 16384;
  // Bits 2..5 give the number of alternative samples; with 3 and a draw of 16384 the sample is
  // first_sample + 1, and 0 always picks first_sample.
  const int32_t alternatives = (info->flags >> 2) & 0xf;
  int32_t sample = info->first_sample;
  if (alternatives != 1) sample += NextVisualRandom() * alternatives / 32768;
  if (volume > 32767) volume = 32767;

  switch (mode) {
    case kSampleModeOnce:
    case kSampleModeRestart:
      return play_one_shot(effect, position, mode, sample, volume, pitch, pan, positional_bit);
    case kSampleModeLooped:
      return play_looped(effect, position, distance, sample, volume, pitch, pan);
    // Mode 3 (never): reported as played without a voice.
    default:
      return 1;   // an effect the level keeps silent
  }
}

}   // namespace

// The request is recorded before the sound_enabled test; its result is filled in only when sound
// is on.
int32_t mn_play_effect(int32_t effect, const Pose* position, int32_t water) {
  note_request(kSoundRequestPlay, effect, position, water);
  if (!sound_enabled) return 0;
  const int32_t result = play_effect(effect, position, water);
  set_last_result(result);
  return result;
}

// Any ambient slot that no source asks for again before mn_refresh_slots is stopped there.
void mn_expire_ambients() {
  if (!sound_enabled) return;
  for (int32_t i = 0; i < ambient_effect_count; ++i) sound_slots[i].distance = -1;
}

// A source outside the hearing box gets volume 0, which mn_refresh_slots treats as the end of the
// sound.
void mn_place_looped_slot(SoundEffectSlot* slot) {
  const SampleInfo* info = info_of(slot->effect);
  if (slot->owner == nullptr || info == nullptr) return;
  const int32_t distance = squared_distance(*slot->owner);
  if (distance < 0) {
    slot->volume = 0;
    return;
  }
  int32_t volume = info->volume - 4 * SquareRoot(uint32_t(distance));
  if (volume < 0) volume = 0;
  if (volume > 32767) volume = 32767;
  slot->volume = int16_t(volume);
  slot->pan = (distance == 0 || (info->flags & kSampleNoPan)) ? int16_t(0) : pan_toward(*slot->owner);
}

// One pass per frame: a looped slot requested this frame is adjusted and an unrequested one is
// stopped; a one-shot with a live voice follows its owner and stops at volume 0; a one-shot whose
// voice has ended is only wiped.
void mn_refresh_slots() {
  if (!sound_enabled) return;
  voices_adjusted = 0;
  if (master_fade_active && ++master_fade_counter >= master_fade_interval) {
    master_fade_counter = 0;
    if (master_volume > 0) --master_volume;
  }
  for (SoundEffectSlot& slot : sound_slots) {
    if (!(slot.flags & kSlotPlaying)) continue;
    if (slot.flags & kSlotLooped) {
      if (slot.distance != -1 && slot.handle >= 0) {
        S_AdjustVoice(slot.handle, slot.pan, slot.volume);
        ++voices_adjusted;
      } else if (slot.distance == -1) {
        stop_and_wipe(&slot);
      }
    } else if (S_VoiceActive(slot.handle)) {
      // Unplaced one-shots keep the volume and pan they started with.
      if (slot.owner == nullptr) continue;
      mn_place_looped_slot(&slot);
      if (slot.volume > 0) {
        S_AdjustVoice(slot.handle, slot.pan, slot.volume);
        ++voices_adjusted;
      } else {
        stop_and_wipe(&slot);
      }
    } else {
      mn_wipe_slot(&slot);
    }
  }
}

// Only ambient slots whose voice still runs are cut; the rest keep their state.
void mn_halt_ambients() {
  note_request(kSoundRequestHalt, -1, nullptr, 0);
  if (!sound_enabled) return;
  for (int32_t i = 0; i < ambient_effect_count; ++i)
    if ((sound_slots[i].flags & kSlotPlaying) && S_VoiceActive(sound_slots[i].handle)) stop_and_wipe(&sound_slots[i]);
}

// With an owner and a real effect, only the first matching slot stops; effect -1 stops all of the
// owner's slots. Without an owner, every live voice of the effect stops.
void mn_silence_effect(int32_t effect, const Pose* owner) {
  note_request(kSoundRequestSilence, effect, owner, 0);
  if (!sound_enabled) return;
  for (SoundEffectSlot& slot : sound_slots) {
    if (!(slot.flags & kSlotPlaying)) continue;
    if (owner) {
      if (slot.owner != owner) continue;
      if (effect == -1) {
        stop_and_wipe(&slot);
      } else if (slot.effect == effect) {
        stop_and_wipe(&slot);
        return;
      }
    } else if (slot.effect == effect && S_VoiceActive(slot.handle)) {
      stop_and_wipe(&slot);
    }
  }
}

// Masked to 0..63: for example 70 becomes 6. A running fade is left on.
void mn_set_master_volume(int32_t volume) { master_volume = saved_master_volume = volume & 63; }
void mn_begin_fade() {
  master_fade_active = 1;
  master_fade_counter = 0;
}
void mn_set_fade_interval(int32_t frames) { master_fade_interval = frames; }

// Values before any level loads; every ambient entry is -1, so none matches an effect.
void SoundEffectsToProgramStart() {
  master_volume = 32;
  saved_master_volume = 32;
  master_fade_active = 0;
  master_fade_counter = 0;
  master_fade_interval = 10;
  voices_adjusted = 0;
  for (SoundEffectSlot& slot : sound_slots) mn_wipe_slot(&slot);
  for (int16_t& e : ambient_effects) e = -1;
  ambient_effect_count = 0;
  for (SoundRequest& r : sound_requests) r = SoundRequest{};
  sound_request_count = 0;
}
