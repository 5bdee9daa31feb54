// Digital sound device and samples (the sound card behind the sound kit).
#pragma once
#include <cstdint>

// Starts the sound device from hmiset.cfg unless `flags` holds the no-sound bit.
void StartSoundDevice(int32_t flags);
void StopSoundDevice();
// -1 when no sound driver runs.
int32_t GetSoundDriverSettings();
void S_SilenceAllVoices();

// Reads the sound section of a level file (the file's last section): the
// sample map, sample infos, sample data and offsets. 1 when read.
struct LevelFile;
int32_t S_ReadLevelSamples(LevelFile* file);
