// Body-part bursts, hatching statues and the mummy.
#pragma once
#include <cstdint>

struct Item;

// Turns the meshes of the item chosen by `mask` (bit i: mesh i; -1 all) that
// are still shown into flying body parts doing `damage`, and hides them.
// 1 when none of the item's meshes is left shown.
int32_t ExplodeIntoPieces(int16_t item_number, uint32_t mask, int16_t damage);

void PrepareHatchingStatue(int16_t item_number);
void UpdateHatchingStatue(int16_t item_number);
void PrepareCentaurStatue(int16_t item_number);
void UpdateCentaurStatue(int16_t item_number);
void PrepareMummy(int16_t item_number);
void UpdateMummy(int16_t item_number);
void UpdateFlyingPiece(int16_t item_number);
