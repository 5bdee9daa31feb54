// The player record's stored form: 236 little-endian bytes in a savegame.
// Body mesh pointers travel as byte offsets from mesh_data and the arms'
// frame bases as byte offsets from frame_words; the other pointers (impact
// source, aim target, the current's node array) are not kept, and a
// savegame's offsets are only taken back when they name real level data.
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "objects/player.h"
#include "platform/little_endian.h"

#include <cstring>

namespace {

// Written in place of any pointer that lies outside its array. On load, -1 fails the offset >= 0
// tests, so a stored -1 comes back as the slot's fallback mesh or as a null frame base.
constexpr int32_t kNoOffset = -1;

// Field offsets of the stored record.
enum RecordOffset : int32_t {
  // Byte positions in the record. The gaps follow the field widths: 2 bytes per 16-bit field, 4
  // per 32-bit value, 6 for the three head or torso angles, 16 per arm, 12 per ammo count and 36
  // for the flow lot. Nothing writes the impact source slot (28) or the target slot (96), so they
  // stay zero.
  kOffItemNumber = 0,
  kOffHands = 2,
  kOffWeapon = 4,
  kOffRequestedWeapon = 6,
  kOffPendingFallSpeed = 8,
  kOffWaterState = 10,
  kOffReserved = 12,
  kOffHitFrame = 14,
  kOffHitDirection = 16,
  kOffAir = 18,
  kOffDiveHold = 20,
  kOffDeathTimer = 22,
  kOffFlowStrength = 24,
  kOffImpactFrames = 26,
  kOffImpactSource = 28,
  kOffSwappedMeshes = 32,
  kOffBodyMeshes = 36,
  kOffTarget = 96,
  kOffAimYaw = 100,
  kOffAimPitch = 102,
  kOffTurnSpeed = 104,
  kOffMoveAngle = 106,
  kOffHead = 108,
  kOffTorso = 114,
  kOffLeftArm = 120,
  kOffRightArm = 136,
  kOffPistolAmmo = 152,
  kOffMagnumAmmo = 164,
  kOffUziAmmo = 176,
  kOffShotgunAmmo = 188,
  kOffFlowLot = 200,
};
// Ties the end of the last field to the record size (200 + 36 = 236), so moving a field without
// changing the size fails to compile.
static_assert(kOffFlowLot + 36 == kPlayerRecordSavedSize, "the stored record is 236 bytes");

// Gives the byte offset from mesh_data, so a pointer 10 words in stores 20. A null pointer,
// missing mesh data or a pointer outside the mesh words gives kNoOffset.
int32_t mesh_offset(const int16_t* mesh) {
  if (!mesh || !mesh_data || mesh < mesh_data || mesh >= mesh_data + mesh_word_count) return kNoOffset;
  return int32_t(mesh - mesh_data) * 2;
}

// The mesh a stored offset names: one of the level's meshes, or (a damaged
// or foreign savegame) the player's own mesh of that body slot.
int16_t* mesh_from_offset(int32_t offset, int32_t slot) {
  // An offset is taken only when it is even and mesh_data + offset/2 equals the start of one of
  // the level's meshes. For example, 20 is taken only if some mesh_pointers[i] is mesh_data + 10;
  // an offset into the middle of a mesh matches nothing.
  if (mesh_data && mesh_pointers && offset >= 0 && offset % 2 == 0) {
    for (int32_t i = 0; i < mesh_pointer_count; ++i)
      if (mesh_pointers[i] == mesh_data + offset / 2) return mesh_pointers[i];
  }
  // The fallback is the player object's own mesh for this slot, at index first_mesh + slot. It is
  // null when the player object is not loaded or when the index leaves the object's mesh count or
  // the pointer table.
  const ObjectType& t = object_types[kObjPlayer];
  const int32_t index = t.first_mesh + slot;
  if (!(t.flags & kObjLoaded) || !mesh_pointers || slot >= t.mesh_count || index < 0 || index >= mesh_pointer_count)
    return nullptr;
  return mesh_pointers[index];
}

// Same scheme as mesh_offset, measured in bytes from frame_words.
int32_t frame_offset(const int16_t* frame) {
  if (!frame || !frame_words || frame < frame_words || frame >= frame_words + frame_word_count) return kNoOffset;
  return int32_t(frame - frame_words) * 2;
}

int16_t* frame_from_offset(int32_t offset) {
  // Unlike meshes, any even offset inside frame_words is accepted without matching a frame start.
  // Anything else, kNoOffset included, gives a null frame base.
  if (!frame_words || offset < 0 || offset % 2 != 0 || offset / 2 >= frame_word_count) return nullptr;
  return frame_words + offset / 2;
}

// One arm is 16 bytes: a 4-byte frame base offset, then six 16-bit fields. get_arm reads the same
// layout back with sign extension.
void put_arm(uint8_t* out, const ArmAim& arm) {
  StoreU32(out + 0, uint32_t(frame_offset(arm.frame_base)));
  StoreU16(out + 4, uint16_t(arm.frame));
  StoreU16(out + 6, uint16_t(arm.locked));
  StoreU16(out + 8, uint16_t(arm.yaw));
  StoreU16(out + 10, uint16_t(arm.pitch));
  StoreU16(out + 12, uint16_t(arm.roll));
  StoreU16(out + 14, uint16_t(arm.flash));
}
void get_arm(const uint8_t* in, ArmAim* arm) {
  arm->frame_base = frame_from_offset(LoadI32(in + 0));
  arm->frame = LoadI16(in + 4);
  arm->locked = LoadI16(in + 6);
  arm->yaw = LoadI16(in + 8);
  arm->pitch = LoadI16(in + 10);
  arm->roll = LoadI16(in + 12);
  arm->flash = LoadI16(in + 14);
}

// Three 32-bit counters per weapon, 12 bytes in all.
void put_ammo(uint8_t* out, const AmmoCount& a) {
  StoreU32(out + 0, uint32_t(a.shots));
  StoreU32(out + 4, uint32_t(a.hits));
  StoreU32(out + 8, uint32_t(a.misses));
}
void get_ammo(const uint8_t* in, AmmoCount* a) {
  a->shots = LoadI32(in + 0);
  a->hits = LoadI32(in + 4);
  a->misses = LoadI32(in + 8);
}

void put_lot(uint8_t* out, const LOT& lot) {
  StoreU32(out + 0, 0);   // the node array belongs to this level's pool
  StoreU16(out + 4, uint16_t(lot.head));
  StoreU16(out + 6, uint16_t(lot.tail));
  StoreU16(out + 8, lot.search_stamp);
  StoreU16(out + 10, lot.blocked_mask);
  StoreU16(out + 12, uint16_t(lot.step));
  StoreU16(out + 14, uint16_t(lot.drop));
  StoreU16(out + 16, uint16_t(lot.fly));
  StoreU16(out + 18, uint16_t(lot.zone_count));
  StoreU16(out + 20, uint16_t(lot.target_box));
  StoreU16(out + 22, uint16_t(lot.required_box));
  StoreU32(out + 24, uint32_t(lot.target_x));
  StoreU32(out + 28, uint32_t(lot.target_y));
  StoreU32(out + 32, uint32_t(lot.target_z));
}
// Bytes 0 to 3 are skipped, so the live lot's node array pointer is left untouched.
void get_lot(const uint8_t* in, LOT* lot) {
  lot->head = LoadI16(in + 4);
  lot->tail = LoadI16(in + 6);
  lot->search_stamp = LoadU16(in + 8);
  lot->blocked_mask = LoadU16(in + 10);
  lot->step = LoadI16(in + 12);
  lot->drop = LoadI16(in + 14);
  lot->fly = LoadI16(in + 16);
  lot->zone_count = LoadI16(in + 18);
  lot->target_box = LoadI16(in + 20);
  lot->required_box = LoadI16(in + 22);
  lot->target_x = LoadI32(in + 24);
  lot->target_y = LoadI32(in + 28);
  lot->target_z = LoadI32(in + 32);
}

}   // namespace

// All 236 bytes are zeroed first, so the impact source and target slots are stored as zero. out
// must hold kPlayerRecordSavedSize bytes.
void PackPlayerRecord(uint8_t* out) {
  std::memset(out, 0, kPlayerRecordSavedSize);
  const PlayerRecord& p = player;
  StoreU16(out + kOffItemNumber, uint16_t(p.item_number));
  StoreU16(out + kOffHands, uint16_t(p.hands));
  StoreU16(out + kOffWeapon, uint16_t(p.weapon));
  StoreU16(out + kOffRequestedWeapon, uint16_t(p.requested_weapon));
  StoreU16(out + kOffPendingFallSpeed, uint16_t(p.pending_fall_speed));
  StoreU16(out + kOffWaterState, uint16_t(p.water_state));
  out[kOffReserved] = p.reserved[0];
  out[kOffReserved + 1] = p.reserved[1];
  StoreU16(out + kOffHitFrame, uint16_t(p.hit_frame));
  StoreU16(out + kOffHitDirection, uint16_t(p.hit_direction));
  StoreU16(out + kOffAir, uint16_t(p.air));
  StoreU16(out + kOffDiveHold, uint16_t(p.dive_hold));
  StoreU16(out + kOffDeathTimer, uint16_t(p.death_timer));
  StoreU16(out + kOffFlowStrength, uint16_t(p.flow_strength));
  StoreU16(out + kOffImpactFrames, uint16_t(p.impact_frames));
  // Stored as the raw 32-bit value.
  StoreU32(out + kOffSwappedMeshes, p.swapped_meshes);
  // Each body slot stores its mesh's byte offset, or kNoOffset (bytes all 0xFF) when the pointer
  // is outside the level's mesh words.
  for (int32_t k = 0; k < kPlayerBodyMeshCount; ++k)
    StoreU32(out + kOffBodyMeshes + 4 * k, uint32_t(mesh_offset(p.body_meshes[k])));
  StoreU16(out + kOffAimYaw, uint16_t(p.aim_yaw));
  StoreU16(out + kOffAimPitch, uint16_t(p.aim_pitch));
  StoreU16(out + kOffTurnSpeed, uint16_t(p.turn_speed));
  StoreU16(out + kOffMoveAngle, uint16_t(p.move_angle));
  StoreU16(out + kOffHead + 0, uint16_t(p.head_yaw));
  StoreU16(out + kOffHead + 2, uint16_t(p.head_pitch));
  StoreU16(out + kOffHead + 4, uint16_t(p.head_roll));
  StoreU16(out + kOffTorso + 0, uint16_t(p.torso_yaw));
  StoreU16(out + kOffTorso + 2, uint16_t(p.torso_pitch));
  StoreU16(out + kOffTorso + 4, uint16_t(p.torso_roll));
  put_arm(out + kOffLeftArm, p.left_arm);
  put_arm(out + kOffRightArm, p.right_arm);
  put_ammo(out + kOffPistolAmmo, p.pistol_ammo);
  put_ammo(out + kOffMagnumAmmo, p.magnum_ammo);
  put_ammo(out + kOffUziAmmo, p.uzi_ammo);
  put_ammo(out + kOffShotgunAmmo, p.shotgun_ammo);
  put_lot(out + kOffFlowLot, p.flow_lot);
}

// Overwrites the live player record field by field. Offsets are resolved against the mesh_data,
// mesh_pointers and frame_words loaded now, so the level must be loaded first. The stored item
// number is never read.
void UnpackPlayerRecord(const uint8_t* in) {
  PlayerRecord& p = player;
  // Held so it can be restored at the end, whatever the record says.
  const int16_t bound_item = p.item_number;
  p.hands = LoadI16(in + kOffHands);
  p.weapon = LoadI16(in + kOffWeapon);
  p.requested_weapon = LoadI16(in + kOffRequestedWeapon);
  p.pending_fall_speed = LoadI16(in + kOffPendingFallSpeed);
  p.water_state = LoadI16(in + kOffWaterState);
  p.reserved[0] = in[kOffReserved];
  p.reserved[1] = in[kOffReserved + 1];
  p.hit_frame = LoadI16(in + kOffHitFrame);
  p.hit_direction = LoadI16(in + kOffHitDirection);
  p.air = LoadI16(in + kOffAir);
  p.dive_hold = LoadI16(in + kOffDiveHold);
  p.death_timer = LoadI16(in + kOffDeathTimer);
  p.flow_strength = LoadI16(in + kOffFlowStrength);
  p.impact_frames = LoadI16(in + kOffImpactFrames);
  // The impact source is not in the record and comes back null.
  p.impact_source = nullptr;
  p.swapped_meshes = LoadU32(in + kOffSwappedMeshes);
  // Each slot passes its own index, so an unresolved offset falls back to the player's mesh for
  // that same slot.
  for (int32_t k = 0; k < kPlayerBodyMeshCount; ++k)
    p.body_meshes[k] = mesh_from_offset(LoadI32(in + kOffBodyMeshes + 4 * k), k);
  // The target is not in the record either and comes back null.
  p.target = nullptr;
  p.aim_yaw = LoadI16(in + kOffAimYaw);
  p.aim_pitch = LoadI16(in + kOffAimPitch);
  p.turn_speed = LoadI16(in + kOffTurnSpeed);
  p.move_angle = LoadI16(in + kOffMoveAngle);
  p.head_yaw = LoadI16(in + kOffHead + 0);
  p.head_pitch = LoadI16(in + kOffHead + 2);
  p.head_roll = LoadI16(in + kOffHead + 4);
  p.torso_yaw = LoadI16(in + kOffTorso + 0);
  p.torso_pitch = LoadI16(in + kOffTorso + 2);
  p.torso_roll = LoadI16(in + kOffTorso + 4);
  get_arm(in + kOffLeftArm, &p.left_arm);
  get_arm(in + kOffRightArm, &p.right_arm);
  get_ammo(in + kOffPistolAmmo, &p.pistol_ammo);
  get_ammo(in + kOffMagnumAmmo, &p.magnum_ammo);
  get_ammo(in + kOffUziAmmo, &p.uzi_ammo);
  get_ammo(in + kOffShotgunAmmo, &p.shotgun_ammo);
  get_lot(in + kOffFlowLot, &p.flow_lot);   // keeps this level's node array
  // The player stays bound to the item the level gave it: the saved number
  // is that same item for a sound savegame, and anything else for a damaged one.
  p.item_number = bound_item;
}
