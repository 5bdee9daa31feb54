/*
 * Holds the normal-size decoder's two direct-output instances, one per colour layout. Each gets
 * its own window, bank-switch and linear-screen setters, which only forward to the shared
 * direct-output engine with that instance's state.
 */
#include "movie-decoders/decode_normal.h"

DirectOutputState normal_output_555;
DirectOutputState normal_output_565;

void NormalOutputToProgramStart() {
  normal_output_555 = DirectOutputState{};
  normal_output_565 = DirectOutputState{};
}

// The window flag counts by its low 16 bits alone.
void SetBankWindowNormal(int32_t window_flag, uint32_t granularity) {
  SetDirectBankWindow(&normal_output_555, (window_flag & 0xFFFF) != 0, granularity);
}
void SetBankWindowNormal565(int32_t window_flag, uint32_t granularity) {
  SetDirectBankWindow(&normal_output_565, (window_flag & 0xFFFF) != 0, granularity);
}
void SwitchBankNormal(uint16_t bank) { SwitchDirectBank(&normal_output_555, bank); }
void SwitchBankNormal565(uint16_t bank) { SwitchDirectBank(&normal_output_565, bank); }
// Sets only this instance's flag; the other layout's instance keeps drawing through its window.
void SetLinearOutputNormal() { normal_output_555.linear_screen = true; }
void SetLinearOutputNormal565() { normal_output_565.linear_screen = true; }
