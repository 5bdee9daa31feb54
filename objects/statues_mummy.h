// Body-part bursts, hatching statues and the mummy.
#pragma once
#include <cstdint>

struct Item;

void PrepareHatchingStatue(int16_t item_number);
void UpdateHatchingStatue(int16_t item_number);
void PrepareCentaurStatue(int16_t item_number);
void UpdateCentaurStatue(int16_t item_number);
void PrepareMummy(int16_t item_number);
void UpdateMummy(int16_t item_number);
void UpdateFlyingPiece(int16_t item_number);
