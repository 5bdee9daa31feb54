// The player's weapons: the per-frame weapon step, the fixed weapon table,
// the target search and lock, the shot, and the two weapon families (the
// pistol family with one arm sequence per arm, the long gun with both arms
// on one) that move the arm frames and swap the gun meshes.
#pragma once
#include <cstdint>

struct Item;
struct RoomPoint;

// Fixed parameters of one weapon (46 bytes as stored).
struct WeaponRow {
  int16_t lock_yaw_min, lock_yaw_max, lock_pitch_min, lock_pitch_max;       // both arms lock
  int16_t left_yaw_min, left_yaw_max, left_pitch_min, left_pitch_max;       // the left arm keeps its lock
  int16_t right_yaw_min, right_yaw_max, right_pitch_min, right_pitch_max;   // the right arm keeps its lock
  int16_t aim_rate;                                                         // largest change of an arm's aim per frame
  int16_t accuracy;                                                         // spread scale of a single shot
  int32_t muzzle_height;                                                    // the shot's origin above the character's y
  int32_t damage;
  int32_t reach;   // largest distance to a target, per axis and overall
  int16_t recoil_frames;
  int16_t flash_frames;
  int16_t shot_sound;
};
// One row per WeaponType; row 0 all zero.
extern const WeaponRow weapon_rows[5];

// Arm frames of the pistol family.
constexpr int16_t kPistolAimed = 4;
constexpr int16_t kPistolDrawFirst = 5;
constexpr int16_t kPistolDrawLast = 23;
constexpr int16_t kPistolRecoilFirst = 24;
// Arm frames of the long gun (both arms share one).
constexpr int16_t kLongGunDrawFirst = 13;
constexpr int16_t kLongGunAimed = 47;
constexpr int16_t kLongGunRecoilFirst = 48;
constexpr int16_t kLongGunHolsterFirst = 80;
constexpr int16_t kLongGunLowerFirst = 114;
constexpr int32_t kLongGunPellets = 6;

// Once per logic frame from every player dispatcher, after the collision routine.
void UpdateWeapons();
// Both arms' aim cleared, their arm animation set for the current weapon.
void InitWeaponArms();

// The point a shot aims at on an item: the middle of its key frame bounds,
// one third down from their top.
void GetAimPoint(const Item* item, RoomPoint* out);
// The live item nearest straight ahead within reach, sight and the lock window.
void SelectTarget(const WeaponRow& weapon_row);
// The aim toward the target, with both arms' locks.
void AimAtTarget(const WeaponRow& weapon_row);
// One arm's aim one step toward the aim (locked) or straight ahead.
void SwingArmAim(const WeaponRow& weapon_row, int32_t left);
// 1 hit, -1 miss (a ricochet), 0 out of ammunition. angles: yaw, pitch.
int32_t FireShot(int32_t weapon, Item* target, const Item* shooter, const int16_t angles[2]);
void ApplyShotHit(Item* target, const RoomPoint* point, int32_t damage);

// The pistol family (pistols, magnums, uzis).
void RaisePistols(int32_t weapon);
void StowPistols(int32_t weapon);
void UpdatePistols(int32_t weapon);
void StepPistolArms(int32_t weapon);
void PistolsToHands(int32_t weapon);
void HolsterLeftPistol(int32_t weapon);
void HolsterRightPistol(int32_t weapon);
void ArmPistols();
// The long gun.
void RaiseLongGun();
void StowLongGun();
void UpdateLongGun();
void AnimateLongGun();
void FireLongGun();
void LongGunToHands();
void ArmLongGun();
