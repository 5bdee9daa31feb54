// The game's music requests: a track from the disc, or for some tracks a
// looped sound effect of the level. Apart from the CD driver so that a
// program with the CD driver but without the game's sound effects (the
// installer) does not take in the sound-effect manager and the world.
#include "kernel/world/sound_effects.h"
#include "platform/cd_audio.h"
#include "platform/sound.h"

namespace {

constexpr int32_t kMusicEffectBase = 148;   // music 26..56 are looped sound effects 174..204
constexpr int32_t kSecretSoundEffect = 173;

bool is_effect_music(int32_t track) { return track >= 26 && track <= 56; }

}   // namespace

void S_StartMusicTrack(int32_t track) {
  music_requests.last_track = track;
  ++music_requests.start_calls;
  if (music_volume == 0) return;
  if (track == 13) {
    mn_play_effect(kSecretSoundEffect, nullptr, 2);
    return;
  }
  if (track >= 3 && track <= 21) return;
  if (music_track > 0) {
    if (is_effect_music(music_track)) mn_silence_effect(music_track + kMusicEffectBase, nullptr);
    else StopCD();
  }
  music_track = 0;
  if (is_effect_music(track)) mn_play_effect(track + kMusicEffectBase, nullptr, 2);
  else if (track == 2) PlayCDTrack(2);
  else if (track >= 22 && track <= 25) PlayCDTrack(track - 15);
  else if (track >= 57) PlayCDTrack(track - 54);
  music_track = int16_t(track);
}

void S_StartMusicTrack16(int16_t track) { S_StartMusicTrack(track); }

void S_HoldMusic() {
  if (music_track <= 0) return;
  if (is_effect_music(music_track)) mn_silence_effect(music_track + kMusicEffectBase, nullptr);
  else StopCD();
}

void S_EndMusic() {
  ++music_requests.end_calls;
  S_HoldMusic();
  music_track = 0;
}

void S_ContinueMusic() {
  if (music_track > 0 && !is_effect_music(music_track)) ResumeCD();
}
