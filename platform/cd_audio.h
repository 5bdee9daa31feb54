// CD audio: music tracks of the game disc, played through the CD driver
// extension's device requests, and the game's music numbers mapped onto
// CD tracks or looped sound effects.
#pragma once
#include <cstdint>

// 1 when there is no CD drive, else 0 (also when the disc never settled and
// CD audio stays off).
int32_t InitCDAudio();
void ShutdownCDAudio();
// 0 on success (and when CD audio is off), 1 when the track cannot play.
int32_t PlayCDTrack(int32_t track);
int32_t PlayCDTrackPart(int32_t track, int32_t offset, int32_t frames);
int32_t CueCDTrack(int32_t track);
void StopCD();
void ResumeCD();
int32_t SetCDVolume(int32_t volume);
// The drive's device parameters (bit 0: door open).
int32_t GetCDDeviceStatus();
// Frames played within the current track, -1 when not playing.
int32_t GetCDPosition();
// Minute (bits 16-23), second (8-15), frame (0-7) to a frame number.
int32_t MsfToFrames(int32_t msf);
// Once per logic frame while music plays: restarts a looped track that ended
// and notices a disc change.
void PollCD();

void S_StartMusicTrack(int32_t track);
// Tracks 26-56 (and 13, the secret's sound) are sound effects of the level,
// played by the world's sound-effect manager above this layer: the game
// points these at mn_play_effect and mn_silence_effect at program start
// (null: those tracks stay silent).
struct Pose;
extern int32_t (*music_effect_play)(int32_t effect, const Pose* position, int32_t water);
extern void (*music_effect_silence)(int32_t effect, const Pose* owner);
void S_StartMusicTrack16(int16_t track);
void S_EndMusic();
void S_HoldMusic();
void S_ContinueMusic();
void S_SetMusicVolume(int32_t volume);
// The CD volume for a music volume of the sound page (0-10): 0 silent, then
// 30, 55 ... 255.
constexpr int32_t MusicVolumeToCD(int32_t music) { return music != 0 ? music * 25 + 5 : 0; }

// The music playing now (0 none): a CD track, or 26..56 as a looped sound effect.
extern int16_t music_track;

extern uint8_t cd_enabled;
extern int32_t cd_drive;
extern uint16_t cd_request_status;
extern uint32_t cd_device_status;
extern int32_t cd_disc_changed;
extern int32_t cd_play_state;   // 0 stopped or playing once, 1 looping, 2 cued for replay
extern int32_t cd_poll_count;
extern int32_t cd_first_track;
extern int32_t cd_last_track;
extern int32_t cd_current_track;
extern int32_t cd_track_start[101];
extern int32_t cd_track_length[101];

// What the game asked of the music, kept for diagnostics and tests: the
// requests themselves, whether or not a drive or a volume let them sound.
struct MusicRequestRecord {
  int32_t last_track = -1;   // last S_StartMusicTrack argument
  int32_t start_calls = 0;
  int32_t end_calls = 0;
  int32_t last_volume = -1;   // last S_SetMusicVolume argument
  int32_t poll_calls = 0;
};
extern MusicRequestRecord music_requests;

// Program-start values (frees the request buffer when it is held).
void CDAudioToProgramStart();
