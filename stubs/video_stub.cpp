// Stand-in for video modes and fades until they are built: mode 13h at
// 320x200 with a frame buffer, and a fade that sets its palette at once.
#include <cstdlib>

#include "platform/machine/video.h"
#include "platform/platform.h"
#include "platform/video.h"

void ScanVesaModes() {}

int32_t SetScreenMode(DisplaySurface* surface) {
  if (surface->buffer == nullptr) surface->buffer = static_cast<uint8_t*>(std::calloc(640 * 480, 1));
  BiosSetVideoMode(0x13);
  surface->copy_kind = 0;
  surface->rect_x = surface->rect_y = 0;
  surface->rect_w = surface->width;
  surface->rect_h = surface->height;
  return 0;
}

void StartPaletteFade(int32_t, const uint8_t* palette) {
  for (int i = 0; i < 256; ++i) DacSet(uint8_t(i), palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
}
void StepPaletteFade() {}
void WaitPaletteFade() {}
