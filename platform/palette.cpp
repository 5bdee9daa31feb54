#include "platform/palette.h"

#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/ports.h"

uint8_t start_palette[768] = {};
uint8_t shown_palette[768] = {};
uint8_t level_palette[768] = {};
const uint8_t* fade_target = nullptr;
int32_t fade_value = 0;
int32_t fade_step = 0;
uint8_t fade_active = 0;
uint8_t fade_done = 0;

namespace {

constexpr int32_t kFadeFull = 0x3F00;
constexpr uint16_t kDacWriteIndex = 0x3C8, kDacData = 0x3C9, kInputStatus = 0x3DA;
constexpr uint8_t kRetraceBit = 0x08;

// Waits while the retrace bit equals `state`. The fade step runs inside the
// 60 Hz tick; when the machine cannot let time pass there (another event is
// due at the same moment), waiting would never end, so the wait stops.
void wait_while_retrace_is(bool state) {
  while (((PortIn8(kInputStatus) & kRetraceBit) != 0) == state) {
    const int64_t before = MachineNowNs();
    MachineIdle();
    if (MachineNowNs() == before) return;
  }
}

}   // namespace

void PaletteToProgramStart() {
  std::memset(start_palette, 0, sizeof start_palette);
  std::memset(shown_palette, 0, sizeof shown_palette);
  std::memset(level_palette, 0, sizeof level_palette);
  fade_target = nullptr;
  fade_value = 0;
  fade_step = 0;
  fade_active = 0;
  fade_done = 0;
}

void WaitRetrace() {
  wait_while_retrace_is(true);
  wait_while_retrace_is(false);
}

void WriteDacPalette(int32_t first, int32_t count, const uint8_t* data) {
  if (first < 0 || count <= 0 || first >= 256) return;
  if (count > 256 - first) count = 256 - first;
  WaitRetrace();
  PortOut8(kDacWriteIndex, uint8_t(first));
  for (int32_t i = 0; i < count * 3; ++i) PortOut8(kDacData, data[i]);
}

void SetDacEntry(int32_t index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index > 255) return;
  PortOut8(kDacWriteIndex, uint8_t(index));
  PortOut8(kDacData, red);
  PortOut8(kDacData, green);
  PortOut8(kDacData, blue);
}

void StartPaletteFade(int32_t steps, const uint8_t* target) {
  // A fade cut short, or a blend on screen, starts from what is shown.
  if (fade_done == 0) std::memcpy(start_palette, shown_palette, sizeof start_palette);
  // No fewer than one step (a zero would divide by zero, a negative count
  // would never end), and no step of zero for very long fades.
  if (steps < 1) steps = 1;
  fade_active = 0;
  fade_target = target;
  fade_step = kFadeFull / steps;
  if (fade_step < 1) fade_step = 1;
  fade_value = kFadeFull;
  fade_active = 1;
}

void StepPaletteFade() {
  if (!fade_active) return;
  fade_value -= fade_step;
  if (fade_value < 0) {
    std::memcpy(start_palette, fade_target, sizeof start_palette);
    std::memcpy(shown_palette, fade_target, sizeof shown_palette);
    fade_active = 0;
    fade_done = 1;
  }
  // The DAC gets the blend of the tick before (or the exact target at the end).
  WriteDacPalette(0, 256, shown_palette);
  if (!fade_active) return;
  int32_t k = kFadeFull - fade_value;
  if (k < 256) return;
  k >>= 6;
  fade_done = 0;
  for (int i = 0; i < 768; ++i) {
    const int32_t difference = int32_t(fade_target[i]) - start_palette[i];
    shown_palette[i] = uint8_t(start_palette[i] + ((difference * k) >> 8));
  }
}

void WaitPaletteFade() {
  while (fade_active) MachineIdle();
}
