// The bolt emitter, the hammer and the trail shot.
#pragma once
#include <cstdint>

#include "render/geometry/maths_types.h"

struct Item;
struct CollisionProbe;

constexpr int32_t kBoltSegments = 8;
constexpr int32_t kBoltBranches = 2;
constexpr int32_t kBoltRecordStoredSize = 444;

// One emitter's bolt (behind the item's data).
struct BoltRecord {
  int32_t bolt_on = 0;                        // 1 while a bolt is out
  int32_t switch_counter = 0;                 // frames until the next switch
  int32_t hit_player = 0;                     // 1 when the current bolt strikes the player
  int32_t floor_mode = 0;                     // 1: bolts go to the floor below; 0: to meshes 1-5
  Vector3 target;                             // end of the main bolt (world)
  Vector3 bolt_points[kBoltSegments];         // main bolt's points in view space, written while drawing
  Vector3 bolt_jitter[kBoltSegments];         // accumulated offsets per segment (14 fraction bits)
  int32_t branch_start[kBoltBranches] = {};   // main-bolt point each side bolt leaves from (0-7)
  Vector3 branch_end[kBoltBranches];          // end of each side bolt (world)
  Vector3 branch_jitter[kBoltBranches][kBoltSegments];
};

void InitBoltEmitter(int16_t item_number);
void BoltEmitterControl(int16_t item_number);
void BoltEmitterCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void DrawBoltEmitter(Item* item);
void InitHammer(int16_t item_number);
void HammerControl(int16_t item_number);
void HammerHeadCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void HammerBlockCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void TrailShotControl(int16_t item_number);
// The first link of a trail shot at the point, aimed at the player; the
// effect's number, or -1 when none is free. Nothing in the game fires one.
int16_t SpawnTrailShot(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room);
