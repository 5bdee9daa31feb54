// Collision of the player with objects: the shared collision routines.
#pragma once
#include <cstdint>

struct Item;
struct CollisionProbe;

void CollideCreature(int16_t item_number, Item* player_item, CollisionProbe* probe);
void CollideSolidObject(int16_t item_number, Item* player_item, CollisionProbe* probe);
void CollideDoor(int16_t item_number, Item* player_item, CollisionProbe* probe);
void CollideTrap(int16_t item_number, Item* player_item, CollisionProbe* probe);
