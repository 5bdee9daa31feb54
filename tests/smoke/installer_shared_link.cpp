// Linked from the platform and machine libraries, a host and the PCX
// reader's own source alone, with no link group: a routine the installer
// shares with the game (configuration reader, sound device, CD audio, PCX
// pictures) that reaches into the game's kernel, objects or flow shows here
// as an undefined reference when it is built.
// The text strings and the draw list cannot join yet: the texts draw their
// boxes and letters through the renderer's screen inserters and read the
// font's object type, and the draw list hands its polygons to the
// rasterisers and the accelerator.
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/cd_audio.h"
#include "platform/config_file.h"
#include "platform/machine/host.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "render/pcx.h"

namespace {

// A 2 x 1 picture: one run of two pixels of colour 5, then the palette with
// colour 5 at full red (8-bit 252, 6-bit 63).
std::array<uint8_t, 128 + 2 + 1 + 768> TinyPcx() {
  std::array<uint8_t, 128 + 2 + 1 + 768> file{};
  file[0] = 10;   // maker
  file[1] = 5;    // version
  file[2] = 1;    // run-length coded
  file[3] = 8;    // bits per pixel
  file[8] = 1;    // last column
  file[65] = 1;   // planes
  file[128] = 0xC2;
  file[129] = 5;
  file[130] = 12;   // the palette marker
  file[131 + 5 * 3] = 252;
  return file;
}

}   // namespace

int main() {
  HostToProgramStart();
  ReadSoundDeviceConfig("missing.cfg");
  const int32_t started = StartSoundDevice(0);
  if (started) StopSoundDevice();
  IniFile ini;
  const int32_t opened = OpenIniFile(&ini, "missing.ini");
  if (opened) CloseIniFile(&ini);
  S_SetMusicVolume(MusicVolumeToCD(music_volume));

  uint8_t screen[2] = {0, 0};
  game_surface.width = 2;
  game_surface.height = 1;
  game_surface.buffer = screen;
  const auto pcx = TinyPcx();
  const int32_t decoded = DecodePcx(pcx.data(), int32_t(pcx.size()));
  game_surface.buffer = nullptr;
  const bool picture = decoded == 1 && screen[0] == 5 && screen[1] == 5 && level_palette[5 * 3] == 63;

  std::printf("sound device %d, settings file %d, picture %d\n", int(started), int(opened), int(picture));
  return started == 0 && opened == 0 && picture ? 0 : 1;
}
