#include <gtest/gtest.h>

#include <cstdlib>

#include "kernel/game/camera.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/random.h"
#include "objects/player.h"
#include "platform/cd_audio.h"
#include "tests/collide/collide_fixture.h"
#include "tests/support/sound_requests.h"

using namespace level_writer;

namespace {

// A dry 10 x 10 room (inner sectors 1..8: x and z 1024..9215, floor 0,
// ceiling -4096) with a water room beside it through a doorway at row 5,
// the player in the middle of the dry room, a fixed camera in its corner.
LevelPlan CameraLevel() {
  LevelPlan plan;
  const int16_t dry = plan.AddRoom(0, 0, 10, 10, 0, -4096);
  const int16_t wet = plan.AddRoom(8 * 1024, 0, 4, 10, 0, -4096);
  plan.rooms[size_t(wet)].flags = kRoomWater;
  plan.AddDoorway(dry, wet, 5);
  plan.AddModel(kObjPlayer, 1, 1, 0);
  plan.AddItemOnSector(kObjPlayer, dry, 5, 5);
  plan.AddCamera(dry, 1536, -2048, 1536);
  plan.AddBoxesUnderWalkableSectors();
  return plan;
}

class CameraTest : public CollideTest {
 protected:
  void SetUp() override {
    CollideTest::SetUp();
    CameraToProgramStart();
    LoadOrFail(CameraLevel());
    player = PlayerRecord{};
    player.item_number = 0;
    player_item = &items[0];
    fixed_point = {fixed_cameras[0].x, fixed_cameras[0].y, fixed_cameras[0].z, fixed_cameras[0].room};
  }
  void TearDown() override {
    CameraToProgramStart();
    CollideTest::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) UpdateCamera();
  }
  static int64_t Gap(const RoomPoint& a, int32_t x, int32_t y, int32_t z) {
    return std::llabs(int64_t(a.x) - x) + std::llabs(int64_t(a.y) - y) + std::llabs(int64_t(a.z) - z);
  }
  bool AtFixedCamera() const { return Gap(camera_state.pos, fixed_point.x, fixed_point.y, fixed_point.z) == 0; }
  RoomPoint fixed_point;
};

TEST_F(CameraTest, TheChaseViewEasesInBehindAMovingPlayer) {
  Item& p = *player_item;
  ResetCamera();
  // The ideal point: 1536 behind the player (facing +z), at the height the
  // target eases to, three quarters up the player's bounds (which end 3
  // short of it: a quarter of 3 is nothing).
  const auto behind = [&] { return Gap(camera_state.pos, p.pose.x, p.pose.y - 192, p.pose.z - 1536); };
  int64_t gap = behind();
  for (int i = 0; i < 80; ++i) {
    UpdateCamera();
    const int64_t now = behind();
    EXPECT_LE(now, gap) << i;
    gap = now;
  }
  EXPECT_LT(gap, 40);   // a twelfth of less than 12 is nothing: each axis stops within 11
  EXPECT_NEAR(camera_state.target.y, p.pose.y - 192, 3);
  EXPECT_EQ(camera_state.type, kCameraChase);

  // The player walks on: each frame the camera closes a twelfth of the gap.
  p.pose.z += 1200;
  const int32_t before = camera_state.pos.z;
  UpdateCamera();
  const int32_t step = camera_state.pos.z - before;
  EXPECT_NEAR(step, (p.pose.z - 1536 - before) / 12, 2);
  Frames(80);
  EXPECT_LT(behind(), 40);
  EXPECT_EQ(camera_state.actual_angle, 0);   // looking along +z at the player
}

TEST_F(CameraTest, ARequestedViewLastsOneFrame) {
  ResetCamera();
  camera_state.type = kCameraCombat;
  camera_state.target_distance = 2560;
  camera_state.flags = 1;
  UpdateCamera();
  EXPECT_EQ(camera_state.type, kCameraChase);
  EXPECT_EQ(camera_state.target_distance, 1536);
  EXPECT_EQ(camera_state.flags, 0);
  EXPECT_EQ(camera_state.number, -1);
}

TEST_F(CameraTest, TheCameraKeepsClearOfWallsThroughBothClips) {
  // The player a sector from the west wall, facing +x: the ideal point lies
  // 1536 behind it, inside the wall.
  Item& p = *player_item;
  p.pose.x = 1024 + 600;
  p.pose.yaw = 0x4000;
  for (const uint8_t type : {kCameraChase, kCameraLook}) {
    ResetCamera();
    for (int i = 0; i < 60; ++i) {
      camera_state.type = type;   // a look must be asked for every frame
      UpdateCamera();
    }
    const RoomPoint& c = camera_state.pos;
    EXPECT_GE(c.x, 1024 + 256) << int(type);
    EXPECT_EQ(IsCameraPointBlocked(c.x, c.y, c.z, c.room), 0) << int(type);
    if (type == kCameraLook) {
      EXPECT_NEAR(c.z, p.pose.z, 8);   // the linear clip stays on the line behind the player
    } else {
      // The circular clip slides the camera round the player, away from the line.
      EXPECT_GT(std::abs(c.z - p.pose.z), 512);
    }
  }
}

TEST_F(CameraTest, ClipRoutinesFollowTheLineAndTheCircle) {
  camera_state.target_square = 1536 * 1536;
  struct Case {
    CameraClipRoutine clip;
    int32_t main, other, target_other, target_main, edge, near, far_edge, far;
    int32_t out_main, out_other;
  };
  const Case cases[] = {
      // Along the line from the target (2000, 5000) to the edge at 1280.
      {CameraClipLinear, 100, 5300, 5000, 2000, 1280, 9000, 8000, 1000, 1280, 5113},
      // On the circle: 720 to the edge leaves 1356 along the other axis.
      {CameraClipCircular, 100, 5300, 5000, 2000, 1280, 9000, 8000, 1000, 1280, 6356},
      // The near corner lies inside the circle: into the corner.
      {CameraClipCircular, 100, 5300, 5000, 2000, 1280, 5500, 8000, 1000, 1280, 5500},
      // A tiny box inside the circle: the far edge at the near limit.
      {CameraClipCircular, 100, 5300, 5000, 1300, 1280, 5100, 1200, 4900, 1200, 5100},
  };
  for (const Case& c : cases) {
    int32_t main = c.main, other = c.other;
    c.clip(&main, &other, c.target_other, c.target_main, c.edge, c.near, c.far_edge, c.far);
    EXPECT_EQ(main, c.out_main) << c.near;
    EXPECT_EQ(other, c.out_other) << c.near;
  }
}

TEST_F(CameraTest, ATriggersFixedCameraHoldsForItsTimer) {
  ResetCamera();
  camera_state.timer = 3;
  int32_t fixed_frames = 0;
  // The trigger asks again every frame until the timer runs out.
  for (int i = 0; i < 10 && camera_state.timer >= 0; ++i) {
    camera_state.number = 0;
    camera_state.type = kCameraFixed;
    camera_state.speed = 1;
    UpdateCamera();
    fixed_frames += AtFixedCamera();
  }
  EXPECT_EQ(fixed_frames, 3);
  EXPECT_EQ(camera_state.timer, -1);
  UpdateCamera();   // no request: back to the chase view
  EXPECT_FALSE(AtFixedCamera());
  EXPECT_EQ(camera_state.type, kCameraChase);
}

TEST_F(CameraTest, AHeavyTriggersCameraHoldsUntilReset) {
  ResetCamera();
  camera_state.number = 0;
  camera_state.type = kCameraHeavyFixed;
  camera_state.speed = 1;
  for (int i = 0; i < 30; ++i) {
    UpdateCamera();
    ASSERT_TRUE(AtFixedCamera()) << i;
    ASSERT_EQ(camera_state.type, kCameraHeavyFixed) << i;
  }
  camera_state.type = kCameraChase;   // as the stance reset does
  Frames(2);
  EXPECT_FALSE(AtFixedCamera());
  EXPECT_EQ(camera_state.number, -1);
}

TEST_F(CameraTest, AFixedCameraTheLevelDoesNotHaveIsNeverRead) {
  ResetCamera();
  camera_state.number = 5;   // the level has one camera
  camera_state.type = kCameraFixed;
  UpdateCamera();
  EXPECT_FALSE(AtFixedCamera());
}

TEST_F(CameraTest, BounceLiftsOneFrameAndAShakeOf100Lasts20Frames) {
  ResetCamera();
  Frames(60);
  const int32_t rest = camera_state.pos.y;
  camera_state.bounce = 100;
  UpdateCamera();
  EXPECT_EQ(camera_state.pos.y, rest + 100);
  EXPECT_EQ(camera_state.bounce, 0);
  Frames(60);

  camera_state.bounce = -100;
  int32_t frames = 0, moved = 0;
  while (camera_state.bounce != 0 && frames < 100) {
    const RoomPoint before = camera_state.pos;
    UpdateCamera();
    moved += Gap(camera_state.pos, before.x, before.y, before.z) != 0;
    ++frames;
  }
  EXPECT_EQ(frames, 20);
  EXPECT_GT(moved, 10);
}

TEST_F(CameraTest, AShakeThatPassesZeroEndsWithAOneFrameJolt) {
  ResetCamera();
  Frames(60);
  camera_state.bounce = -12;
  Frames(3);
  EXPECT_EQ(camera_state.bounce, 3);   // -12, -7, -2, then past zero
  const int32_t before = camera_state.target.y;
  UpdateCamera();
  EXPECT_EQ(camera_state.bounce, 0);
  EXPECT_GT(camera_state.target.y, before);
}

TEST_F(CameraTest, AnEyeLiftedIntoTheRoomBelowIsDrawnFromThatRoom) {
  // A room only 256 high above an open room: the eye near its ceiling is
  // pushed down out of it, into the room below.
  LevelPlan plan;
  const int16_t lower = plan.AddRoom(0, 0, 4, 4, 0, -1024, false);
  const int16_t upper = plan.AddRoom(0, 0, 4, 4, -1024, -1280, false);
  for (int16_t sx = 0; sx < 4; ++sx)
    for (int16_t sz = 0; sz < 4; ++sz) {
      plan.rooms[size_t(lower)].At(sx, sz).room_above = uint8_t(upper);
      plan.rooms[size_t(upper)].At(sx, sz).room_below = uint8_t(lower);
    }
  plan.AddModel(kObjPlayer, 1, 1, 0);
  plan.AddItemOnSector(kObjPlayer, lower, 1, 1);
  plan.AddBoxesUnderWalkableSectors();
  LoadOrFail(plan);
  player_item = &items[0];
  camera_state.target = {2048, -500, 2048, lower};
  camera_state.pos = {2000, -1200, 2000, upper};
  const RoomPoint ideal{2000, -1200, 2000, upper};
  StepCameraToIdeal(&ideal, 1);
  EXPECT_EQ(camera_state.view_lift, 176);
  EXPECT_EQ(camera_state.pos.room, lower);
}

TEST_F(CameraTest, TheLookAtHeadTurnHalvesTowardZero) {
  LevelPlan plan = CameraLevel();
  plan.AddModel(kObjDoorwayFirst, 1, 1, 0);
  plan.AddItemOnSector(kObjDoorwayFirst, 0, 5, 7);   // straight along +z from the player
  LoadOrFail(plan);
  player_item = &items[0];
  player_item->pose.yaw = 16385;   // half of -16385 toward zero is -8192
  ResetCamera();
  for (int i = 0; i < 20; ++i) {
    camera_state.item = &items[1];
    UpdateCamera();
  }
  EXPECT_EQ(player.head_yaw, -8192);
  EXPECT_EQ(player.torso_yaw, -8192);
}

TEST_F(CameraTest, EnteringWaterStartsItsAmbienceAndMutesTheMusic) {
  ResetCamera();
  music_volume = 6;
  ClearSoundRequests();
  camera_state.pos.room = 1;   // the water room
  UpdateCamera();
  ASSERT_EQ(SoundRequests(kSoundRequestPlay).size(), 1u);
  EXPECT_EQ(SoundRequests(kSoundRequestPlay)[0].effect, 60);
  EXPECT_FALSE(SoundRequests(kSoundRequestPlay)[0].positioned);
  EXPECT_EQ(SoundRequests(kSoundRequestPlay)[0].water, 2);
  EXPECT_EQ(music_requests.last_volume, 0);
  EXPECT_EQ(camera_state.underwater, 1);

  camera_state.pos.room = 1;
  UpdateCamera();   // still in water: nothing new
  EXPECT_EQ(SoundRequests(kSoundRequestPlay).size(), 1u);

  camera_state.pos.room = 0;
  UpdateCamera();
  ASSERT_EQ(SoundRequests(kSoundRequestSilence).size(), 1u);
  EXPECT_EQ(SoundRequests(kSoundRequestSilence)[0].effect, 60);
  EXPECT_EQ(music_requests.last_volume, 6 * 25 + 5);
  EXPECT_EQ(camera_state.underwater, 0);
}

TEST_F(CameraTest, ClampingSkipsAPointWithoutANavigationBox) {
  RoomPoint in_wall{500, -1000, 4608, 0};   // a wall sector: no box
  EXPECT_EQ(ClampCameraInsideBox(&in_wall, 256), 0);
  EXPECT_EQ(in_wall.x, 500);
  // Near the west wall inside the room: pushed 256 inside its box.
  RoomPoint near_wall{1100, -1000, 4608, 0};
  EXPECT_EQ(ClampCameraInsideBox(&near_wall, 256), 0);
  EXPECT_EQ(near_wall.x, 1024 + 256);
  // 100 under the ceiling: lowered to 256 below it.
  RoomPoint high{4608, -3996, 4608, 0};
  EXPECT_EQ(ClampCameraInsideBox(&high, 256), 156);
}

}   // namespace
