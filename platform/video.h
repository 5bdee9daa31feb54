// Video modes, frame copy and palette fades.
#pragma once
#include <cstdint>

struct DisplaySurface;

void ScanVesaModes();
int32_t SetScreenMode(DisplaySurface* surface);
// Starts a fade of `ticks` 60 Hz steps towards `palette` (256 x 3 6-bit values).
void StartPaletteFade(int32_t ticks, const uint8_t* palette);
void StepPaletteFade();   // one step, called by the 60 Hz tick
void WaitPaletteFade();   // idles until the fade is done
