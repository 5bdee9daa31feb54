// The game's music requests: a track from the disc, or for some tracks a
// looped sound effect of the level. Apart from the CD driver so that a
// program with the CD driver but without the game's sound effects (the
// installer) does not take in the sound-effect manager and the world: the
// looped sound effects go through the pointers below.
#include "platform/cd_audio.h"
#include "platform/sound.h"

namespace {

constexpr int32_t kMusicEffectBase = 148;   // music 26..56 are looped sound effects 174..204
constexpr int32_t kSecretSoundEffect = 173;

bool is_effect_music(int32_t track) { return track >= 26 && track <= 56; }

void play_effect(int32_t effect) {
  if (music_effect_play != nullptr) music_effect_play(effect, nullptr, 2);
}

void silence_effect(int32_t effect) {
  if (music_effect_silence != nullptr) music_effect_silence(effect, nullptr);
}

}   // namespace

int32_t (*music_effect_play)(int32_t effect, const Pose* position, int32_t water) = nullptr;
void (*music_effect_silence)(int32_t effect, const Pose* owner) = nullptr;

void S_StartMusicTrack(int32_t track) {
  music_requests.last_track = track;
  ++music_requests.start_calls;
  if (music_volume == 0) return;
  if (track == 13) {
    play_effect(kSecretSoundEffect);
    return;
  }
  if (track >= 3 && track <= 21) return;
  if (music_track > 0) {
    if (is_effect_music(music_track)) silence_effect(music_track + kMusicEffectBase);
    else StopCD();
  }
  music_track = 0;
  if (is_effect_music(track)) play_effect(track + kMusicEffectBase);
  else if (track == 2) PlayCDTrack(2);
  else if (track >= 22 && track <= 25) PlayCDTrack(track - 15);
  else if (track >= 57) PlayCDTrack(track - 54);
  music_track = int16_t(track);
}

void S_StartMusicTrack16(int16_t track) { S_StartMusicTrack(track); }

void S_HoldMusic() {
  if (music_track <= 0) return;
  if (is_effect_music(music_track)) silence_effect(music_track + kMusicEffectBase);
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
