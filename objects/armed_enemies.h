// The armed enemies, the climbing biter and the gun flash.
#pragma once
#include <cstdint>

struct Item;

// The one live instance of gunman B; -1 when none.
extern int16_t recurring_gunman_item;

void GunmanAControl(int16_t item_number);
void GunmanBControl(int16_t item_number);
void InitGunmanC(int16_t item_number);
void GunmanCControl(int16_t item_number);
void DrawGunmanC(Item* item);
void GunmanDControl(int16_t item_number);
void InitGunmanE(int16_t item_number);
void GunmanEControl(int16_t item_number);
void ClimbingBiterControl(int16_t item_number);
void GunFlashControl(int16_t item_number);
