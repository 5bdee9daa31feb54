// What the CD-audio stand-in was asked, for tests.
#pragma once
#include <cstdint>

struct CdAudioStubRecord {
  int32_t last_track = -1;      // last S_StartMusicTrack argument
  int32_t start_calls = 0;
  int32_t end_calls = 0;
  int32_t last_volume = -1;
  int32_t poll_calls = 0;       // PollCD
};
extern CdAudioStubRecord cd_audio_stub;
