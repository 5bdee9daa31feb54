// The armed enemies, the climbing biter and the gun flash.
//
// Five kinds of gunman shoot at the player with hit-scan shots: the chance
// of a hit falls with distance, a hit draws blood on the player and a miss
// throws a ricochet near her feet; every shot shows a muzzle flash. The
// climbing biter is a melee creature that climbs ledges. All of them follow
// the common creature frame (creature_frame.h).
#pragma once
#include <cstdint>

#include "kernel/world/collision_spheres.h"
#include "objects/creatures.h"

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
void GunFlashControl(int16_t effect_number);

// The state machines of a live enemy on its current state, run by the
// control routines after ChooseAttitude and SteerCreature.
void GunmanAStates(CreatureFrame& f);
void GunmanBStates(CreatureFrame& f);
void GunmanCStates(CreatureFrame& f);
void GunmanDStates(CreatureFrame& f);
void GunmanEStates(CreatureFrame& f);
void ClimbingBiterStates(CreatureFrame& f);

// 1 when the player is ahead, nearer than 7168 and in sight from the
// item's chest height to hers.
int32_t CanShootPlayer(const Item* item, const CreatureView* view);
// One shot from `gun` with the chance of `distance_sq`; a flash at the gun
// turned by `head`. 1 on a hit (the caller takes the damage).
int32_t ShootAtPlayer(const Item* item, int64_t distance_sq, const BitePoint* gun, int16_t head);
// The chance of a hit out of 32768 at `distance_sq`: 24576 at point blank,
// none from about 6207 units on.
int32_t ShotHitChance(int64_t distance_sq);

// Spawn routines (SpawnAtBitePoint): the effect number or -1.
int16_t SpawnGunFlash(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room);
int16_t ShotHitsPlayer(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room);
int16_t ShotMissesPlayer(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room);

// The climbing biter's move: a step up of 384 or more turns into a climb
// facing the ledge.
void MoveClimbingCreature(int16_t item_number, int16_t turn);

// Gun points (an offset on one mesh) and the climbing biter's bite.
extern const BitePoint kGunmanAGun;
extern const BitePoint kGunmanBGuns[2];
extern const BitePoint kGunmanCGuns[2];
extern const BitePoint kGunmanDGuns[2];
extern const BitePoint kGunmanEGun;
extern const BitePoint kClimbingBiterBite;

// Meshes 8-15: the climbing biter's touch.
constexpr uint32_t kClimbingBiterTouch = 0xff00;
// Gunman B's item flag: it may die (else it leaves at 40 hit points).
constexpr uint16_t kGunmanBMortal = 0x100;
// The climbing biter's flag bits.
constexpr int16_t kBiterAlerted = 0x1;
constexpr int16_t kBiterTurnedRight = 0x2;
constexpr int16_t kBiterTurnedLeft = 0x4;
// The muzzle flash's life in frames and its shade.
constexpr int16_t kGunFlashFrames = 3;
constexpr int16_t kGunFlashShade = 4096;
