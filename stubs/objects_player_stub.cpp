// Stands in for the player code until they are built: every routine does nothing.
#include "objects/player.h"

void AnimatedBodyControl(int16_t) {}
void InitMirrorTwin(int16_t) {}
void MirrorTwinControl(int16_t) {}
void DrawMirrorTwin(Item*) {}

#include "kernel/items.h"
#include "stubs/level_services_stub.h"

PlayerRecord player;
Item* player_item = nullptr;

// Binding the player to its item is all the level code needs of it yet.
void InitPlayerItem(int16_t item_number) {
  player.item_number = item_number;
  player_item = &items[item_number];
}
void SetUpPlayer() { ++level_services_stub.set_up_player; }
