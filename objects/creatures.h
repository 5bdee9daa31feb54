// The creatures.
#pragma once
#include <cstdint>

struct Item;

void InitLeaper(int16_t item_number);
void LeaperControl(int16_t item_number);
void RearingBruteControl(int16_t item_number);
void SmallFlyerControl(int16_t item_number);
void GiantControl(int16_t item_number);
void PouncerControl(int16_t item_number);
void SmallBiterLandControl(int16_t item_number);
void SmallBiterSwimControl(int16_t item_number);
void StalkerControl(int16_t item_number);
void AmphibianLandControl(int16_t item_number);
void AmphibianSwimControl(int16_t item_number);
