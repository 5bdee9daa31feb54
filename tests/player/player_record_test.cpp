// The player record's 236-byte stored form, field for field.
#include <cstring>

#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "tests/player/player_fixture.h"

namespace {

class PlayerRecordTest : public PlayerTest {};

// A record with a distinct value in every stored field.
void FillRecord() {
  PlayerRecord& p = player;
  p.hands = kHandsWeaponReady;
  p.weapon = kWeaponUzis;
  p.requested_weapon = kWeaponShotgun;
  p.pending_fall_speed = -77;
  p.water_state = kAtSurface;
  p.reserved[0] = 0xab;
  p.reserved[1] = 0xcd;
  p.hit_frame = 12;
  p.hit_direction = 3;
  p.air = 1234;
  p.dive_hold = 5;
  p.death_timer = 17;
  p.flow_strength = 24;
  p.impact_frames = 4;
  p.swapped_meshes = 0x4321;
  // Even slots take object 5's meshes and odd slots the player's own, so every stored mesh offset
  // differs from its neighbour.
  for (int32_t k = 0; k < kPlayerBodyMeshCount; ++k)
    p.body_meshes[k] = mesh_pointers[object_types[k % 2 ? kObjPlayer : kObjPlayerBody].first_mesh + k];
  p.aim_yaw = 1000;
  p.aim_pitch = -1000;
  p.turn_speed = -728;
  p.move_angle = 16384;
  p.head_yaw = 1, p.head_pitch = 2, p.head_roll = 3;
  p.torso_yaw = 4, p.torso_pitch = 5, p.torso_roll = 6;
  // frame_words + 40 is stored as byte offset 80, two bytes per word, which the offsets test
  // checks at byte 120.
  p.left_arm = {frame_words + 40, 7, 1, 8, 9, 10, 2};
  p.right_arm = {frame_words + 80, 11, 0, 12, 13, 14, 3};
  p.pistol_ammo = {1000, 21, 22};
  p.magnum_ammo = {50, 23, 24};
  p.uzi_ammo = {100, 25, 26};
  p.shotgun_ammo = {72, 27, 28};
  p.flow_lot.head = 2;
  p.flow_lot.tail = 3;
  p.flow_lot.search_stamp = 0x8005;
  p.flow_lot.blocked_mask = 0x4000;
  p.flow_lot.step = 20480;
  p.flow_lot.drop = -20480;
  p.flow_lot.fly = 256;
  p.flow_lot.zone_count = 9;
  p.flow_lot.target_box = 1;
  p.flow_lot.required_box = 0;
  p.flow_lot.target_x = 70000;
  p.flow_lot.target_y = -300;
  p.flow_lot.target_z = 12345;
}

TEST_F(PlayerRecordTest, StoredFormRoundTripsEveryField) {
  // Start prepares the level first, so mesh_pointers, frame_words and the player's item_number
  // exist before FillRecord reads them.
  Start(KitRoom(4, 4), 1536, 1536);
  FillRecord();
  uint8_t bytes[kPlayerRecordSavedSize];
  PackPlayerRecord(bytes);
  const PlayerRecord before = player;

  // Zeroing the record first means any field that comes back can only have been written by
  // UnpackPlayerRecord.
  player = PlayerRecord{};
  player.item_number = before.item_number;
  UnpackPlayerRecord(bytes);
  uint8_t again[kPlayerRecordSavedSize];
  PackPlayerRecord(again);
  // Packing again and comparing bytes checks every stored field at once; the pointers are then
  // checked on their own, since they are stored as offsets.
  EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
  for (int32_t k = 0; k < kPlayerBodyMeshCount; ++k) EXPECT_EQ(player.body_meshes[k], before.body_meshes[k]) << k;
  EXPECT_EQ(player.left_arm.frame_base, before.left_arm.frame_base);
  EXPECT_EQ(player.right_arm.frame_base, before.right_arm.frame_base);
  EXPECT_EQ(player.flow_lot.target_z, 12345);
  EXPECT_EQ(player.shotgun_ammo.misses, 28);
}

TEST_F(PlayerRecordTest, StoredFormSitsAtItsOffsets) {
  Start(KitRoom(4, 4), 1536, 1536);
  FillRecord();
  uint8_t b[kPlayerRecordSavedSize];
  PackPlayerRecord(b);
  // The stored form is little-endian: the low byte comes first.
  auto i16 = [&](int32_t at) { return int16_t(b[at] | (b[at + 1] << 8)); };
  auto i32 = [&](int32_t at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
  };
  EXPECT_EQ(i16(0), player.item_number);
  EXPECT_EQ(i16(6), kWeaponShotgun);
  EXPECT_EQ(b[12], 0xab);
  EXPECT_EQ(i16(18), 1234);
  EXPECT_EQ(i32(28), 0);   // the impact source is not kept
  EXPECT_EQ(i32(32), 0x4321);
  // A mesh pointer is stored as its distance from mesh_data in bytes, which is the word difference
  // times 2.
  EXPECT_EQ(i32(36), int32_t((player.body_meshes[0] - mesh_data) * 2));
  EXPECT_EQ(i32(96), 0);   // nor the aim target
  EXPECT_EQ(i16(104), -728);
  EXPECT_EQ(i32(120), 80);   // left arm frame base: byte offset into the frames
  EXPECT_EQ(i16(134), 2);
  EXPECT_EQ(i32(152), 1000);
  EXPECT_EQ(i32(196), 28);
  EXPECT_EQ(i16(212), 20480);
  EXPECT_EQ(i32(232), 12345);
}

TEST_F(PlayerRecordTest, DamagedOffsetsFallBackToThePlayersOwnMeshesAndNoFrames) {
  Start(KitRoom(4, 4), 1536, 1536);
  // The zero fill is overwritten by the pack; only the bytes changed below differ from a good
  // record.
  uint8_t b[kPlayerRecordSavedSize] = {};
  PackPlayerRecord(b);
  // Offsets 36 and 40 hold body_meshes[0] and [1], four bytes apart, and 120 holds the left arm's
  // frame base.
  for (int32_t at : {36, 40, 120}) {
    b[at] = 0x7f, b[at + 1] = 0x7f, b[at + 2] = 0x7f, b[at + 3] = 0x01;   // far outside the level's data
  }
  // Byte 44 is the low byte of body_meshes[2]; setting it to 3 leaves an offset that is not on a
  // word boundary.
  b[44] = 3;   // an odd offset inside the mesh words
  UnpackPlayerRecord(b);
  const int16_t first = object_types[kObjPlayer].first_mesh;
  EXPECT_EQ(player.body_meshes[0], mesh_pointers[first + 0]);
  EXPECT_EQ(player.body_meshes[1], mesh_pointers[first + 1]);
  EXPECT_EQ(player.body_meshes[2], mesh_pointers[first + 2]);
  EXPECT_EQ(player.left_arm.frame_base, nullptr);
}

}   // namespace
