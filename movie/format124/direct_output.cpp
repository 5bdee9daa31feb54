#include "movie/format124/direct_output.h"

#include <bit>

void SetDirectBankWindow(DirectOutputState* state, bool window_a, uint32_t granularity) {
  state->window_selector = window_a ? 0 : 1;
  // The window moves in granularity units; a bank is 64 KB. Granularities the
  // card cannot mean (none, or coarser than the window) count as 64 KB.
  const int highest = granularity == 0 ? 16 : std::bit_width(granularity) - 1;
  state->bank_shift = uint8_t(highest >= 16 ? 0 : 16 - highest);
  state->linear_screen = false;
}

void SwitchDirectBank(const DirectOutputState* state, uint16_t bank) {
  // VESA 4F05h, BH = 0 (set), BL = the window, DX = the position.
  VesaSetBank(state->window_selector, uint16_t(uint32_t(bank) << state->bank_shift));
}

void MarkBlockListEnd(BlockList* list) {
  for (size_t k = list->words.size(); k > 2 && list->words[k - 1] == kBlockNotDrawn; --k) {
    list->words[k - 1] = kBlockListEnd;
  }
}
