#include <bit>

#include "movie/decode_double.h"
#include "platform/machine/video.h"

DoubleOutputState double_output_555;
DoubleOutputState double_output_565;

void DoubleOutputReset() {
  double_output_555 = DoubleOutputState{};
  double_output_565 = DoubleOutputState{};
}

namespace {

void SetBankWindowOf(DoubleOutputState* state, int32_t window_flag, uint32_t granularity) {
  state->window_selector = window_flag != 0 ? 0 : 1;
  // The window moves in granularity units; a bank is 64 KB. Granularities the
  // card cannot mean (none, or coarser than the window) count as 64 KB.
  const int highest = granularity == 0 ? 16 : std::bit_width(granularity) - 1;
  state->bank_shift = uint8_t(highest >= 16 ? 0 : 16 - highest);
  state->linear_screen = false;
}

void SwitchBankOf(const DoubleOutputState* state, uint16_t bank) {
  // VESA 4F05h, BH = 0 (set), BL = the window, DX = the position.
  VesaSetBank(state->window_selector, uint16_t(uint32_t(bank) << state->bank_shift));
}

}  // namespace

void SetBankWindowDouble(int32_t window_flag, uint32_t granularity) {
  SetBankWindowOf(&double_output_555, window_flag, granularity);
}
void SetBankWindowDouble565(int32_t window_flag, uint32_t granularity) {
  SetBankWindowOf(&double_output_565, window_flag, granularity);
}
void SwitchBankDouble(uint16_t bank) { SwitchBankOf(&double_output_555, bank); }
void SwitchBankDouble565(uint16_t bank) { SwitchBankOf(&double_output_565, bank); }
void SetLinearOutputDouble() { double_output_555.linear_screen = true; }
void SetLinearOutputDouble565() { double_output_565.linear_screen = true; }
