// The player character: its record, its item and its set-up at level start.
#pragma once
#include <cstdint>

#include "objects/creature_slots.h"

struct Item;
struct Pose;

// Shots left of one weapon, with the hits and misses counted for it.
struct AmmoCount {
  int32_t shots = 0;
  int32_t hits = 0;
  int32_t misses = 0;
};

// The player's record. Only the fields that the kernel's level and item code
// use are here yet; the player code completes it.
struct PlayerRecord {
  int16_t item_number = -1;   // index of the player's item in items; -1 none
  Item* target = nullptr;     // item the weapons aim at, or none
  int16_t hands = 0;          // HandsState; 4 = weapon ready
  int16_t weapon = 0;         // WeaponType in the hands (or holstered and current)
  int16_t water_state = 0;    // WaterState: 0 land, 1 underwater, 2 at the surface
  int16_t hit_frame = 0;      // hit-reaction frame 0..34
  int16_t hit_direction = -1; // quarter a hit came from this pass (0 behind, 2 ahead); -1 none
  int16_t air = 1800;         // air supply 0..1800; -1 when drowned
  int16_t death_timer = 0;    // frames since the hit points reached zero
  int16_t flow_strength = 0;  // water-current pull per frame; 0 none
  int16_t impact_frames = 0;  // pending hit reactions from projectiles and debris
  const Pose* impact_source = nullptr;   // where the projectile or debris was
  int16_t aim_yaw = 0, aim_pitch = 0;    // toward the target, relative to the body
  int16_t head_yaw = 0, head_pitch = 0, head_roll = 0;     // relative to the body
  int16_t torso_yaw = 0, torso_pitch = 0, torso_roll = 0;  // relative to the hips
  AmmoCount pistol_ammo, magnum_ammo, uzi_ammo;
  AmmoCount shotgun_ammo;     // counted in pellets, 6 a shot
  LOT flow_lot;               // where the water current carries the player
};

constexpr int16_t kHandsWeaponReady = 4;
// WaterState.
constexpr int16_t kWaterLand = 0;
constexpr int16_t kWaterUnderwater = 1;
constexpr int16_t kWaterSurface = 2;
constexpr int16_t kMaxHitFrame = 34;

extern PlayerRecord player;
extern Item* player_item;

// Initialise routine of object 0: binds the player to this item.
void InitPlayerItem(int16_t item_number);
// Sets the player up for the level after its item was prepared.
void SetUpPlayer();
// Once per logic frame: the player's state, animation, collisions and the
// floor triggers under it.
void UpdatePlayer();

// Routines of the extra-animation body and the mirror twin.
void AnimatedBodyControl(int16_t item_number);
void InitMirrorTwin(int16_t item_number);
void MirrorTwinControl(int16_t item_number);
void DrawMirrorTwin(Item* item);

// The 236 bytes a savegame keeps of the player record, body mesh pointers
// as offsets from mesh_data and arm frame bases as offsets from frame_words;
// and the reverse, which rebuilds those pointers.
constexpr int32_t kPlayerRecordSavedSize = 236;
void PackPlayerRecord(uint8_t* out);
void UnpackPlayerRecord(const uint8_t* in);
// The inventory and weapons from the start kit of `level` (21: a loaded game).
void GivePlayerStartKit(int32_t level);
// A weapon or medipack chosen in the inventory: draws the weapon or uses it.
void UsePlayerItem(int16_t object_id);
