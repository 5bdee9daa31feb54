// Stand-in for the digital sound device until it is built: there is no sound.
#include "platform/sound.h"

void StartSoundDevice(int32_t) {}
void StopSoundDevice() {}
int32_t GetSoundDriverSettings() { return -1; }
void S_SilenceAllVoices() {}
