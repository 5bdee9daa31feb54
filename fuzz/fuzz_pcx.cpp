// Fuzzes the PCX picture loader: any bytes as a picture file must decode
// into the screen or be refused with the screen and palette untouched.
#include <cstdint>

#include "fuzz/harness.h"
#include "kernel/world/system.h"
#include "platform/platform.h"
#include "render/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static uint8_t screen[640 * 480];
  FuzzFreshProgram();
  game_surface.width = 640;
  game_surface.height = 480;
  game_surface.buffer = screen;
  DecodePcx(data, int32_t(size));
  // The same bytes as a file, through the whole-file read.
  FuzzWriteFile("data/fuzz.pcx", data, size);
  FuzzRun([] { S_LoadPcxScreen("data\\fuzz"); });
  game_surface.buffer = nullptr;
  return 0;
}
