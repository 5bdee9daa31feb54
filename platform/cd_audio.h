// CD audio: music tracks of the game disc.
#pragma once
#include <cstdint>

void InitCDAudio();
void ShutdownCDAudio();
void S_StartMusicTrack(int32_t track);
void S_EndMusic();
void S_SetMusicVolume(int32_t volume);
