// Digital sound device and samples (the sound card behind the sound kit).
#pragma once
#include <cstdint>

// Starts the sound device from hmiset.cfg unless `flags` holds the no-sound bit.
void StartSoundDevice(int32_t flags);
void StopSoundDevice();
// -1 when no sound driver runs.
int32_t GetSoundDriverSettings();
void S_SilenceAllVoices();
