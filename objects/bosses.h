// Bosses, winged brutes, the centaur and missiles.
#pragma once
#include <cstdint>

struct Item;

void WingedBruteControl(int16_t item_number);
void InitWinglessBrute(int16_t item_number);
void UpdateCentaur(int16_t item_number);
void GiantBossControl(int16_t item_number);
void FlyingBossControl(int16_t item_number);
void UpdateMissile(int16_t item_number);
