// The palette: 256 colours of 6-bit RGB in the VGA DAC, changed only by
// timed fades that the 60 Hz tick steps. The DAC always receives the blend
// computed on the tick before, so a fade over n ticks shows its exact
// target from tick n + 1.
#pragma once
#include <cstdint>

extern uint8_t start_palette[768];
extern uint8_t shown_palette[768];
// The picture's own colours (6-bit red, green, blue): the level file's
// palette, or a PCX picture's, that fades and shades are made from.
extern uint8_t level_palette[768];
extern const uint8_t* fade_target;   // the caller keeps it alive until the fade ends
extern int32_t fade_value;
extern int32_t fade_step;
extern uint8_t fade_active;
extern uint8_t fade_done;   // 1 when the shown palette is the last target exactly

// Starts a fade of `steps` 60 Hz ticks towards `target` (256 x 3 values).
void StartPaletteFade(int32_t steps, const uint8_t* target);
void StepPaletteFade();   // one step, from the 60 Hz tick
void WaitPaletteFade();   // idles until the fade is over

// Waits for the start of the next vertical retrace.
void WaitRetrace();
// Writes `count` colours from `first` to the DAC after a retrace wait.
void WriteDacPalette(int32_t first, int32_t count, const uint8_t* data);
// Writes one colour straight to the DAC (no retrace wait). Nothing calls it.
void SetDacEntry(int32_t index, uint8_t red, uint8_t green, uint8_t blue);

void PaletteToProgramStart();   // program-start values: black, no fade
