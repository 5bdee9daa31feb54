// Effect objects and scripted effects.
#pragma once
#include <cstdint>

struct Item;

// The scripted effect a flip trigger started; -1 when none.
extern int32_t scripted_effect;

void SparkControl(int16_t item_number);
void DustCloudControl(int16_t item_number);
void UpdateBlood(int16_t item_number);
void SmokePuffControl(int16_t item_number);
void DripEmitterControl(int16_t item_number);
void UpdateBubble(int16_t item_number);
void SplashDropControl(int16_t item_number);
