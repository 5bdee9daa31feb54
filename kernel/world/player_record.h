// The player's record and the path-search state it shares with the
// creatures: the world's own code (floor triggers, collision, the camera,
// sound positions, savegames), the renderer and the front end read the
// record as much as the player's routines do, so it lives below them all.
// The routines that run the player are in objects/player.h.
#pragma once
#include <cstdint>

struct Item;
struct Pose;

// One navigation box's entry in a path search.
struct LotNode {
  int16_t via;        // next box toward the target box, -1 none
  uint16_t stamp;     // search number; bit 15: reached only through blocked boxes
  int16_t next;       // next box on the open list, -1 none
  int16_t zone_box;   // entry of the zone list (unrelated to the node's own box)
};
constexpr uint16_t kStampBlocked = 0x8000;

// Path-search state of a creature, and of the water current that carries
// the player.
struct LOT {
  LotNode* nodes = nullptr;   // one per box
  int16_t head = -1;
  int16_t tail = -1;
  uint16_t search_stamp = 0;
  uint16_t blocked_mask = 0;
  int16_t step = 0;
  int16_t drop = 0;
  int16_t fly = 0;
  int16_t zone_count = 0;
  int16_t target_box = -1;
  int16_t required_box = -1;
  int32_t target_x = 0, target_y = 0, target_z = 0;
};

// Shots left of one weapon, with the hits and misses counted for it.
struct AmmoCount {
  int32_t shots = 0;
  int32_t hits = 0;
  int32_t misses = 0;
};

// The aim of one arm (16 bytes as stored).
struct ArmAim {
  int16_t* frame_base = nullptr;          // first key frame of the arm animation object
  int16_t frame = 0;                      // arm animation frame
  int16_t locked = 0;                     // 1 while this arm is locked on the target
  int16_t yaw = 0, pitch = 0, roll = 0;   // aim relative to the body
  int16_t flash = 0;                      // frames of muzzle flash left
};

enum HandsState : int16_t {
  kHandsFree = 0,
  kHandsBusy = 1,   // an action animation owns the hands
  kHandsDrawing = 2,
  kHandsHolstering = 3,
  kHandsWeaponReady = 4,
};

enum WeaponType : int16_t {
  kWeaponNone = 0,
  kWeaponPistols = 1,
  kWeaponMagnums = 2,
  kWeaponUzis = 3,
  kWeaponShotgun = 4,   // the long gun
};

enum WaterState : int16_t {
  kOnLand = 0,
  kUnderwater = 1,
  kAtSurface = 2,
};

// The player's animation states: an item's current, goal and required states
// hold them, and the level's animation records carry them.
enum PlayerState : int16_t {
  kStateWalk = 0,
  kStateRun = 1,
  kStateStand = 2,
  kStateForwardJump = 3,
  kStatePose4 = 4,
  kStateHopBack = 5,
  kStateTurnRight = 6,
  kStateTurnLeft = 7,
  kStateDeath = 8,
  kStateFall = 9,
  kStateHang = 10,
  kStateReach = 11,
  kStateWallBump = 12,
  kStateUnderwaterTread = 13,
  kStatePose14 = 14,
  kStateJumpPrepare = 15,
  kStateWalkBack = 16,
  kStateSwim = 17,
  kStateGlide = 18,
  kStateClimbUp = 19,
  kStateFastTurn = 20,
  kStateStepRight = 21,
  kStateStepLeft = 22,
  kStateBackRoll = 23,
  kStateSlide = 24,
  kStateJumpBack = 25,
  kStateJumpRight = 26,
  kStateJumpLeft = 27,
  kStateJumpUp = 28,
  kStateFallBack = 29,
  kStateShimmyLeft = 30,
  kStateShimmyRight = 31,
  kStateSlideBack = 32,
  kStateSurfaceTread = 33,
  kStateSurfaceSwim = 34,
  kStateDive = 35,
  kStatePushBlock = 36,
  kStatePullBlock = 37,
  kStateGripBlock = 38,
  kStatePickUp = 39,
  kStateSwitchOn = 40,
  kStateSwitchOff = 41,
  kStateUseKey = 42,
  kStateUsePuzzle = 43,
  kStateUnderwaterDeath = 44,
  kStateForwardRoll = 45,
  kStateSeized = 46,
  kStateSurfaceBack = 47,
  kStateSurfaceLeft = 48,
  kStateSurfaceRight = 49,
  kStateUseReceptacle = 50,
  kStateTransformDeath = 51,
  kStateSwanDive = 52,
  kStateSwanDiveFall = 53,
  kStateClimbUpAlt = 54,
  kStateClimbOut = 55,
};
constexpr int32_t kPlayerStateCount = 56;

constexpr int32_t kPlayerBodyMeshCount = 15;
constexpr int16_t kMaxHitFrame = 34;
constexpr int16_t kMaxAir = 1800;
constexpr int16_t kPlayerHitPoints = 1000;

// The player's record (236 bytes as stored; the savegame keeps it whole).
struct PlayerRecord {
  int16_t item_number = -1;                          // index of the player's item in items; -1 none
  int16_t hands = kHandsFree;                        // HandsState
  int16_t weapon = kWeaponNone;                      // WeaponType in the hands (or holstered and current)
  int16_t requested_weapon = kWeaponNone;            // chosen in the inventory, taken up by UpdateWeapons
  int16_t pending_fall_speed = 0;                    // replaces the next animation jump's fall speed, then cleared
  int16_t water_state = kOnLand;                     // WaterState
  uint8_t reserved[2] = {};                          // not used by the game; kept in savegames
  int16_t hit_frame = 0;                             // hit-reaction frame 0..34
  int16_t hit_direction = -1;                        // quarter a hit came from this pass (2 ahead, 0 behind); -1 none
  int16_t air = kMaxAir;                             // 0..1800; -1 drowned
  int16_t dive_hold = 0;                             // frames jump was held while treading at the surface
  int16_t death_timer = 0;                           // frames since the hit points reached zero
  int16_t flow_strength = 0;                         // water-current pull per frame; 0 none
  int16_t impact_frames = 0;                         // pending hit reactions from projectiles and debris
  const Pose* impact_source = nullptr;               // where the projectile or debris was
  uint32_t swapped_meshes = 0;                       // bit i: body slot i shows object 5's mesh i
  int16_t* body_meshes[kPlayerBodyMeshCount] = {};   // mesh drawn for each body part
  Item* target = nullptr;                            // item the weapons aim at, or none
  int16_t aim_yaw = 0, aim_pitch = 0;                // toward the target, relative to the body
  int16_t turn_speed = 0;                            // yaw change per frame on land
  int16_t move_angle = 0;                            // heading the animation speed moves the character along
  int16_t head_yaw = 0, head_pitch = 0, head_roll = 0;      // relative to the body
  int16_t torso_yaw = 0, torso_pitch = 0, torso_roll = 0;   // relative to the hips
  ArmAim left_arm, right_arm;
  AmmoCount pistol_ammo, magnum_ammo, uzi_ammo;
  AmmoCount shotgun_ammo;   // counted in pellets, 6 a shot
  LOT flow_lot;             // where the water current carries the player
};

extern PlayerRecord player;
extern Item* player_item;
