// The overlay's health and air bars, drawn as lines through the draw list.
#pragma once
#include <cstdint>

// The palette indices the bars draw with: the frame's dark and lit edges,
// and the five lines of each bar's fill from the top down. A level's palette
// gives them the colours a player reads as health and air.
constexpr int32_t kMeterShadowColour = 17, kMeterLightColour = 19;
constexpr int32_t kHealthMeterFill[5] = {8, 11, 8, 6, 24};
constexpr int32_t kAirMeterFill[5] = {32, 41, 32, 19, 21};

// percent 0..100 (values outside are held to that range); the health bar sits
// top left, the air bar top right of the view window.
void S_DrawHealthMeter(int32_t percent);
void S_DrawAirMeter(int32_t percent);
