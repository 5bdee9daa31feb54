/*
 * Keeps one DoubleOutputState for the RGB555 and one for the RGB565 double-size output and sends
 * each bank window set-up, bank switch and linear-screen switch to the matching state;
 * DoubleOutputToProgramStart returns both to their default values.
 */
#include "movie/decode_double.h"

DoubleOutputState double_output_555;
DoubleOutputState double_output_565;

void DoubleOutputToProgramStart() {
  double_output_555 = DoubleOutputState{};
  double_output_565 = DoubleOutputState{};
}

void SetBankWindowDouble(int32_t window_flag, uint32_t granularity) {
  SetDirectBankWindow(&double_output_555, window_flag != 0, granularity);
}
void SetBankWindowDouble565(int32_t window_flag, uint32_t granularity) {
  SetDirectBankWindow(&double_output_565, window_flag != 0, granularity);
}
void SwitchBankDouble(uint16_t bank) { SwitchDirectBank(&double_output_555, bank); }
void SwitchBankDouble565(uint16_t bank) { SwitchDirectBank(&double_output_565, bank); }
void SetLinearOutputDouble() { double_output_555.linear_screen = true; }
void SetLinearOutputDouble565() { double_output_565.linear_screen = true; }
