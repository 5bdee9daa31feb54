// Fuzzes the settings file: any bytes as "settings.dat" must leave values the
// game can use, through the input word, the display and a write back.
#include <cstdint>

#include "fuzz/harness.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/settings.h"
#include "platform/input.h"
#include "render/display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFreshProgram();
  music_volume = 255;
  screen_mode_setting = 0;
  saved_window_scale = 1.0;
  FuzzWriteFile("settings.dat", data, size);
  FuzzRun([] {
    S_ReadSettings();
    ReadInput();
    S_SetDisplay(screen_mode_setting, saved_window_scale);
    S_WriteSettings();
    S_ReadSettings();
  });
  return 0;
}
