// Bosses, winged brutes, the centaur and missiles.
//
// The larger creatures shoot as well as strike. Their control routines
// follow the frame of every creature (creatures.h): observe, choose the
// attitude, steer, run the state machine, turn the head and move. The state
// machines are separate so that one frame's decision can be looked at on its
// own; what they need of this frame beyond the creature's view (which side
// it can shoot at, the heading to its goal, ...) is handed in.
#pragma once
#include <cstdint>

#include "objects/creatures.h"

struct Item;

// The winged brute's CreatureData flags.
constexpr int16_t kBruteShootA = 0x1;   // the next shot is a missile of the first kind
constexpr int16_t kBruteShootB = 0x2;   // ... of the second kind
constexpr int16_t kBruteFlying = 0x4;
constexpr int16_t kBruteHeadStraight = 0x8;   // the head, not the neck, follows the player
// The flying boss's CreatureData flags: bits 0-14 count the frames since
// its last shot, bit 15 keeps it in the air.
constexpr uint16_t kFlyingBossAloft = 0x8000;
constexpr uint16_t kFlyingBossCounter = 0x7fff;

// An extra yaw that the flying boss keeps while it flies.
extern int16_t flying_boss_turn;

extern const BitePoint kWingedBruteStrike;
extern const BitePoint kWingedBruteMissileA;
extern const BitePoint kWingedBruteMissileB;
extern const BitePoint kCentaurMissile;
extern const BitePoint kCentaurStrike;
extern const BitePoint kFlyingBossMissile;

// Touch masks: the meshes that count for an attack.
constexpr uint32_t kWingedBruteTouch = 0x678;
constexpr uint32_t kCentaurTouch = 0x30199;
constexpr uint32_t kGiantBossFistTouch = 0x3ff8000;    // meshes 15-25
constexpr uint32_t kGiantBossSweepTouch = 0x3fffff0;   // meshes 4-25

void WingedBruteControl(int16_t item_number);
void InitWinglessBrute(int16_t item_number);
void UpdateCentaur(int16_t item_number);
void GiantBossControl(int16_t item_number);
void FlyingBossControl(int16_t item_number);

// Effect control of both missiles.
void UpdateMissile(int16_t effect_number);
// A missile at the point, aimed at the player; the effect's number, or -1
// when none is free. The speed argument is not used: each kind has its own.
int16_t SpawnMissileA(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room);
int16_t SpawnMissileB(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room);
// Points the effect at three quarters of the player's height, give or take
// about 256 on each angle.
void AimMissile(int16_t effect_number);

// Which side a winged brute could shoot at this frame.
struct BruteSides {
  bool right = false;
  bool left = false;
};
// The state machines, one frame of a live creature on its current state.
void WingedBruteStates(CreatureFrame& f, const BruteSides& sides);
void CentaurStates(CreatureFrame& f, bool can_shoot);
// goal_bearing: the heading to the creature's goal point minus its yaw.
void GiantBossStates(CreatureFrame& f, int16_t goal_bearing);

// One frame of the flying boss beyond the creature's own: the frame counter,
// whether it can shoot, and the nod of its head toward the last missile.
struct FlyingBossFrame {
  CreatureFrame f;
  int32_t counter = 0;
  bool shoot = false;
  int16_t aim = 0;
};
// The first fight (above 200 hit points) and the second (200 or less).
void FlyingBossFirstStates(FlyingBossFrame& b);
void FlyingBossSecondStates(FlyingBossFrame& b);

// Program-start values.
void BossesToProgramStart();
