// Item, effect and player-model drawing: the shared draw routines.
#pragma once
#include <cstdint>

struct Item;

void DrawItemModel(Item* item);
void DrawItemAsSprite(Item* item);
void DrawNothing(Item* item);
