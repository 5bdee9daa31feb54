// Pickups, switches, keyholes, puzzle holes and the artefacts.
#pragma once
#include <cstdint>

struct Item;
struct CollisionProbe;

void CollectibleCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void ArtefactPickupCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void ArtefactCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void InitHiddenItem(int16_t item_number);
void LeverControl(int16_t item_number);
void LeverCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void UnderwaterLeverCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void LockCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void SocketCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void ReceptacleCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);

// The floor triggers' tests of a switch, a keyhole and a pickup item: 1 when
// the condition holds this frame.
int32_t LeverTriggerTest(Item* item, int32_t timer);
int32_t LockTriggerTest(Item* item);
int32_t CollectibleTriggerTest(Item* item);
