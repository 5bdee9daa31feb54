// The bolt emitter, the hammer and the trail shot.
#pragma once
#include <cstdint>

struct Item;
struct CollisionProbe;

void InitBoltEmitter(int16_t item_number);
void BoltEmitterControl(int16_t item_number);
void BoltEmitterCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void DrawBoltEmitter(Item* item);
void InitHammer(int16_t item_number);
void HammerControl(int16_t item_number);
void HammerHeadCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void HammerBlockCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void TrailShotControl(int16_t item_number);
