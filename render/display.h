// Screen window and display mode.
#pragma once
#include <cstdint>

void S_SetDisplay(int32_t high_res, double scale);
void ShowScreen();
void S_SaveBackgroundDimmed(int32_t start_dim);
