// CD audio: music tracks of the game disc.
#pragma once
#include <cstdint>

void InitCDAudio();
void ShutdownCDAudio();
void S_StartMusicTrack(int32_t track);
void S_EndMusic();
void S_SetMusicVolume(int32_t volume);

// The music playing now (0 none): a CD track, or 26..56 as a looped sound effect.
extern int16_t music_track;
// Once per logic frame while music plays: restarts a looped track that ended.
void PollCD();
