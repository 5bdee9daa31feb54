// The overlay's health and air bars, drawn as lines through the draw list.
#pragma once
#include <cstdint>

// percent 0..100 (values outside are held to that range); the health bar sits
// top left, the air bar top right of the view window.
void S_DrawHealthMeter(int32_t percent);
void S_DrawAirMeter(int32_t percent);
