// Doors, trapdoors, bridges and animating objects.
#pragma once
#include <cstdint>

#include "kernel/world/level.h"

struct Item;
struct CollisionProbe;

// One sector a door turns into a wall: where it is (null when that room or
// cell does not exist), the sector as loaded, and its navigation box when
// that box is blockable (else -1).
struct DoorSectorSave {
  Sector* sector = nullptr;
  Sector saved{};
  int16_t box = -1;
};

// A door's four sectors (56 bytes as the pool budget counts it): the cell
// behind it in its room, the same cell of the room's flipped form, the cell
// under it in the room beyond, and that cell of the far room's flipped form.
struct DoorwayData {
  DoorSectorSave entries[4];
};
constexpr int32_t kDoorwayDataStoredSize = 56;

// Frames since the breakables last broke; one counter shared by all of them.
extern int32_t breakable_frames;

void InitDoorway(int16_t item_number);
void DoorwayControl(int16_t item_number);
// A wall: no floor data, no box, no floor or ceiling, no rooms above or
// below; its blockable box blocked.
void ShutDoorSector(DoorSectorSave* save);
// The sector as loaded again, its box free.
void OpenDoorSector(DoorSectorSave* save);

void DrawWithoutClipping(Item* item);
void DrawPushBlock(Item* item);
void TriggeredAnimControl(int16_t item_number);
// Moves the item to the room that holds its position when that changed.
void RelinkItemToItsRoom(int16_t item_number);

// 1 when world (x, z) lies on one of the two cells a trapdoor covers.
int32_t IsOnFlapDoor(const Item* item, int32_t z, int32_t x);
void FlapDoorCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void FlapDoorFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void FlapDoorCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);

// How far down a tilted bridge's surface lies at (x, z), before its scale:
// 1..1024 across the sector, rising toward the bridge's facing.
int32_t BridgeTiltOffset(const Item* item, int32_t x, int32_t z);
void FlatBridgeFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void FlatBridgeCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void TiltBridgeFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void TiltBridgeCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void SteepBridgeFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void SteepBridgeCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);

void AnimateControl(int16_t item_number);
void OneShotAnimControl(int16_t item_number);
void CollapseControl(int16_t item_number);
void RumbleControl(int16_t item_number);
void BreakableControl(int16_t item_number);

void DoorsToProgramStart();   // program-start values (breakable_frames)
