// Stand-in for CD audio until it is built: no drive, but the requests are kept
// so tests can see which track the game asked for.
#include "platform/cd_audio.h"
#include "stubs/cd_audio_stub.h"

CdAudioStubRecord cd_audio_stub;
int16_t music_track = 0;

void InitCDAudio() {}
void ShutdownCDAudio() {}
void S_StartMusicTrack(int32_t track) {
  cd_audio_stub.last_track = track;
  ++cd_audio_stub.start_calls;
  // The secret sound (13) plays over the music without replacing it.
  if (track != 13) music_track = int16_t(track);
}
void S_EndMusic() {
  ++cd_audio_stub.end_calls;
  music_track = 0;
}
void PollCD() { ++cd_audio_stub.poll_calls; }
void S_SetMusicVolume(int32_t volume) { cd_audio_stub.last_volume = volume; }
