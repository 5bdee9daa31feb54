#include "platform/input.h"
#include "platform/platform.h"
#include "render/screen.h"

void S_WaitFrames(int32_t ticks) {
  // A key still held from the screen before must not cut this wait short.
  ReadInput();
  while (input_bits != 0) {
    WaitForInput();
    ReadInput();
  }
  for (int32_t i = 0; i < ticks; ++i) {
    ReadInput();
    if (key_block != nullptr && key_block->held_count != 0) break;
    while (tick_count == last_frame_tick) WaitForInput();
    last_frame_tick = tick_count;
  }
}
