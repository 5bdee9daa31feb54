// Linked from the platform and machine libraries and a host alone, with no
// link group: a routine the installer shares with the game (configuration
// reader, sound device, CD audio) that reaches into the game's kernel,
// objects or flow shows here as an undefined reference when it is built.
// The text strings, the draw list and the PCX reader cannot join yet: the
// text's flashing counts the renderer's frame_ticks, and the PCX reader
// names its file and palette through the level module.
#include <cstdio>

#include "platform/cd_audio.h"
#include "platform/config_file.h"
#include "platform/machine/host.h"
#include "platform/sound.h"

int main() {
  HostToProgramStart();
  ReadSoundDeviceConfig("missing.cfg");
  const int32_t started = StartSoundDevice(0);
  if (started) StopSoundDevice();
  IniFile ini;
  const int32_t opened = OpenIniFile(&ini, "missing.ini");
  if (opened) CloseIniFile(&ini);
  S_SetMusicVolume(MusicVolumeToCD(music_volume));
  std::printf("sound device %d, settings file %d\n", int(started), int(opened));
  return started == 0 && opened == 0 ? 0 : 1;
}
