// Vessa and the world's objects through the game loop: writer-made rooms,
// the player and action kits, and input words fed to RunGameFrames one
// logic frame at a time (through the demo input, which replaces the keys).
#include "frontend/inventory.h"
#include "frontend/overlay.h"
#include "kernel/game/cutscene.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/logic.h"
#include "kernel/world/camera.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/savegame.h"
#include "kernel/world/sectors.h"
#include "kernel/world/triggers.h"
#include "objects/doors.h"
#include "objects/movable_blocks.h"
#include "objects/pickups.h"
#include "objects/player.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/little_endian.h"
#include "platform/platform.h"
#include "tests/support/action_kit.h"
#include "tests/support/cutscene_kit.h"
#include "tests/support/player_kit.h"
#include "tests/support/title_kit.h"
#include "tests/world_objects/objects_fixture.h"

using namespace level_writer;

namespace {

constexpr int16_t kYawEast = 0x4000;
constexpr int32_t kWalk = kInputForward | kInputWalk;

std::vector<uint16_t> Act(int32_t action, int32_t argument) { return level_writer::TriggerAction(action, argument); }

class ScenarioTest : public ObjectsTest {
 protected:
  // Room 0 (4 x 4) and room 1 beside it with a doorway at row 1, shut by a
  // door standing in room 0's cell (2, 1) near the opening and off the
  // middle of the row, where Vessa walks. Returns the door's item number.
  static int16_t DoorwayRooms(LevelPlan& plan) {
    plan.AddRoom(2048, 0, 4, 4, 0, -2048);
    plan.AddDoorway(0, 1, 1);
    const int16_t door = plan.AddItem(kObjDoorwayFirst, 0, 3000, 0, 1030);
    plan.items[size_t(door)].yaw = -0x4000;
    return door;
  }
  static const Sector* PortalCell() { return SectorOf(0, 3, 1); }
};

TEST_F(ScenarioTest, APulledLeverOpensTheDoorThroughItsTriggerAndVessaWalksThrough) {
  LevelPlan plan = KitRooms(4, 4);
  const int16_t door = DoorwayRooms(plan);
  const int16_t lever = plan.AddItem(kObjLever, 0, 1136, 0, 1536);
  plan.items[size_t(lever)].yaw = kYawEast;
  plan.SetFloorData(0, 1, 1, {Trigger(kTriggerSwitch, 0x3e00, {Act(0, lever), Act(kActionObject, door)})});
  Item* p = Start(plan, 1536, 1536, kYawEast);
  EXPECT_EQ(PortalCell()->floor_index, 0);   // shut: no portal

  Frame(kInputAction);
  EXPECT_EQ(p->current_state, kStateSwitchOn);
  EXPECT_EQ(player.hands, kHandsBusy);
  EXPECT_EQ(items[lever].goal_state, 0);
  FramesWhile(0, [&] { return p->current_state == kStateSwitchOn; });
  EXPECT_EQ(p->current_state, kStateStand);
  EXPECT_EQ(player.hands, kHandsFree);
  EXPECT_EQ(items[lever].current_state, 0);
  EXPECT_EQ(GetItemStatus(items[lever]), kItemInactive);   // its trigger took it
  EXPECT_EQ(items[door].flags & kItemCodeBits, kItemCodeBits);
  EXPECT_EQ(items[door].current_state, 1);
  EXPECT_NE(PortalCell()->floor_index, 0);   // the portal is back

  FramesWhile(kWalk, [&] { return p->room == 0; });
  EXPECT_EQ(p->room, 1);
  Frames(kWalk, 20);
  EXPECT_GT(p->pose.x, 3072 + 200);
}

TEST_F(ScenarioTest, AClosedDoorStopsTheWalkThatAnOpenOneLetsThrough) {
  for (bool open : {false, true}) {
    ResetLevelTables();
    LevelPlan plan = KitRooms(4, 4);
    const int16_t door = DoorwayRooms(plan);
    // An open door: triggered for good from the start.
    if (open) plan.items[size_t(door)].flags = kItemCodeBits;
    Item* p = Start(plan, 1536, 1536, kYawEast);
    Frames(kWalk, 200);
    if (open) {
      EXPECT_EQ(p->room, 1);
      EXPECT_GT(p->pose.x, 3072);
    } else {
      EXPECT_EQ(p->room, 0);
      EXPECT_LE(p->pose.x, 3072 - 100 - 1);   // her front point short of the shut cell
    }
  }
}

TEST_F(ScenarioTest, ABlockIsPushedOneSectorAndPulledBack) {
  LevelPlan plan = KitRooms(6, 7);
  const int16_t block = plan.AddItemOnSector(kObjPushBlockFirst, 0, 2, 2);
  plan.AddBoxesUnderWalkableSectors();
  for (Box& b : plan.boxes) b.overlap_index |= kBoxBlockable;
  Item* p = Start(plan, 2560, 1948, 0);
  const Sector* from = SectorOf(0, 2, 2);
  const Sector* to = SectorOf(0, 2, 3);
  EXPECT_EQ(from->floor, -4);   // the block stands on its own raised floor
  EXPECT_TRUE(boxes[from->box].overlap_index & kBoxBlocked);

  Frame(kInputAction);
  EXPECT_EQ(p->current_state, kStateGripBlock);
  EXPECT_EQ(player.hands, kHandsBusy);
  FramesWhile(kInputAction | kInputForward, [&] { return p->current_state == kStateGripBlock; });
  EXPECT_EQ(p->current_state, kStatePushBlock);
  EXPECT_EQ(from->floor, 0);   // given back while it moves
  FramesWhile(kInputAction, [&] { return p->current_state == kStatePushBlock; });
  Frames(kInputAction, 2);
  EXPECT_EQ(items[block].pose.z, 3584);
  EXPECT_EQ(items[block].pose.x, 2560);
  EXPECT_EQ(GetItemStatus(items[block]), kItemInactive);
  EXPECT_EQ(to->floor, -4);
  EXPECT_EQ(from->floor, 0);
  EXPECT_TRUE(boxes[to->box].overlap_index & kBoxBlocked);
  EXPECT_FALSE(boxes[from->box].overlap_index & kBoxBlocked);
  EXPECT_EQ(p->pose.z, 1948 + 1024 - 1);   // she followed it, to one unit short of its raised square

  EXPECT_EQ(p->current_state, kStateStand);
  FramesWhile(0, [&] { return player.hands != kHandsFree; });   // the push ends letting go
  Frame(kInputAction);
  FramesWhile(kInputAction | kInputBack, [&] { return p->current_state == kStateGripBlock; });
  EXPECT_EQ(p->current_state, kStatePullBlock);
  FramesWhile(kInputAction, [&] { return p->current_state == kStatePullBlock; });
  Frames(kInputAction, 2);
  EXPECT_EQ(items[block].pose.z, 2560);
  EXPECT_EQ(from->floor, -4);
  EXPECT_EQ(to->floor, 0);
  EXPECT_NEAR(p->pose.z, 1948, 1);

  // Letting go frees her hands.
  FramesWhile(0, [&] { return p->current_state != kStateStand; });
  Frames(0, 6);
  EXPECT_EQ(player.hands, kHandsFree);
}

TEST_F(ScenarioTest, ABlockPushedOverADropFallsLandsAndFiresTheHeavyTriggerUnderIt) {
  LevelPlan plan = KitRooms(6, 7);
  const int16_t block = plan.AddItemOnSector(kObjPushBlockFirst, 0, 2, 2);
  const int16_t door = plan.AddItemOnSector(kObjDoorwayFirst, 0, 4, 4);
  // The next square falls away steeply from the block's level.
  plan.SetFloorData(0, 2, 3, {FloorSlope(0, -12), Trigger(kTriggerHeavy, 0x3e00, {Act(kActionObject, door)})});
  Item* p = Start(plan, 2560, 1948, 0);
  Frame(kInputAction);
  const int32_t sounds_from = sound_request_count;
  FramesWhile(kInputAction | kInputForward, [&] { return p->current_state == kStateGripBlock; });
  ASSERT_EQ(p->current_state, kStatePushBlock);
  bool fell = false;
  FramesWhile(kInputAction, [&] {
    fell = fell || (items[block].status & kStatusFalling);
    return (items[block].status & kStatusOnActiveList) != 0;
  });
  EXPECT_TRUE(fell);
  EXPECT_FALSE(items[block].status & kStatusFalling);
  int16_t room = 0;
  const Sector* under = FindSector(items[block].pose.x, items[block].pose.y, items[block].pose.z, &room);
  EXPECT_GT(items[block].pose.y, 1000);   // landed well below where it was pushed from
  EXPECT_EQ(SoundsPlayed(70, sounds_from), 1);
  EXPECT_EQ(items[door].flags & kItemCodeBits, kItemCodeBits);   // the heavy trigger fired
  (void)under;
}

TEST_F(ScenarioTest, VessaPicksUpAKeyAndUsesItAtTheKeyholeAndTheDoorBehindOpens) {
  LevelPlan plan = KitRooms(4, 4);
  const int16_t door = DoorwayRooms(plan);
  const int16_t key = plan.AddItem(kObjKey1, 0, 1736, 0, 1536);   // the key as it lies about
  const int16_t keyhole = plan.AddItem(kObjKeyhole1, 0, 1136, 0, 1536);
  plan.items[size_t(keyhole)].yaw = kYawEast;
  plan.SetFloorData(0, 1, 1, {Trigger(kTriggerKey, 0x3e00, {Act(0, keyhole), Act(kActionObject, door)})});
  Item* p = Start(plan, 1536, 1536, kYawEast);

  Frame(kInputAction);
  EXPECT_EQ(p->current_state, kStatePickUp);
  EXPECT_EQ(p->pose.x, 1636);   // placed 100 short of the key
  FramesWhile(0, [&] { return p->current_state == kStatePickUp; });
  EXPECT_EQ(GetItemStatus(items[key]), kItemInvisible);
  // The key lying about goes onto the keys ring in its inventory form.
  EXPECT_EQ(CountInventoryItem(kObjKeyItem1), 1);
  EXPECT_EQ(CountInventoryItem(kObjKey1), 1);
  EXPECT_EQ(keys_ring_count, 1);
  EXPECT_EQ(save_record.pickups, 1);
  EXPECT_EQ(pickup_icons[0].sprite, object_types[kObjKey1].first_mesh);
  EXPECT_GT(pickup_icons[0].frames, 0);
  EXPECT_EQ(player.hands, kHandsFree);

  // At the keyhole the inventory opens on the keys ring, and Enter picks the key.
  const std::vector<int32_t> modes =
      title_kit::PlayWithMenuKeys({title_kit::KeyStep{0, 1, 30}, title_kit::KeyStep{title_kit::kKeyEnter, 1, 40},
                                   title_kit::KeyStep{title_kit::kKeyEnter, 1, 400}},
                                  [] { Frame(kInputAction); });
  EXPECT_EQ(modes, std::vector<int32_t>{kInventoryKeysMode});
  EXPECT_EQ(inventory_choice, -1);   // the key chosen on the ring was used here
  EXPECT_EQ(p->current_state, kStateUseKey);
  EXPECT_EQ(CountInventoryItem(kObjKeyItem1), 0);   // used up
  EXPECT_EQ(keys_ring_count, 0);
  EXPECT_EQ(p->pose.x, 1136 + 362);
  FramesWhile(0, [&] { return p->current_state == kStateUseKey; });
  Frames(0, 2);
  EXPECT_EQ(GetItemStatus(items[keyhole]), kItemDeactivated);
  EXPECT_EQ(items[door].flags & kItemCodeBits, kItemCodeBits);
  EXPECT_EQ(items[door].current_state, 1);
  EXPECT_NE(PortalCell()->floor_index, 0);   // the portal is back
}

TEST_F(ScenarioTest, VessaPicksUpTheArtefactWhileTheRecordedCameraRunsAroundHer) {
  constexpr int32_t kKeys = 30;
  LevelPlan plan = KitRooms(4, 4);
  plan.cut_scene_frames = cutscene_kit::CircleKeys(kKeys);
  const int16_t artefact = plan.AddItem(kObjArtefact, 0, 1836, -640, 1536);   // on a ledge ahead of her
  Item* p = Start(plan, 1536, 1536, kYawEast);

  Frame(kInputAction);
  ASSERT_EQ(p->current_state, kStatePickUp);
  EXPECT_EQ(p->pose.x, 1836 - 310);
  EXPECT_EQ(camera_state.type, kCameraCutSceneType);
  // Each frame the camera shows the next key, placed around where she stood
  // and turned with her facing (east: a key's z runs along +x, its x along -z).
  for (int32_t k = 1; k < 20; ++k) {
    ASSERT_EQ(cut_scene_frame, k);
    const CutSceneFrame& key = plan.cut_scene_frames[size_t(k)];
    EXPECT_EQ(camera_state.pos.x, 1526 + key.camera_z) << k;
    EXPECT_EQ(camera_state.pos.y, key.camera_y) << k;
    EXPECT_EQ(camera_state.pos.z, 1536 - key.camera_x) << k;
    EXPECT_EQ(camera_state.target.x, 1526 + key.target_z) << k;
    EXPECT_EQ(CountInventoryItem(kObjArtefact), 0) << k;
    Frame(0);
  }
  FramesWhile(0, [&] { return CountInventoryItem(kObjArtefact) == 0; });
  EXPECT_EQ(p->frame - anim_records[p->anim].first_frame, 44);   // in the frame she reached it
  EXPECT_EQ(GetItemStatus(items[artefact]), kItemInvisible);
  FramesWhile(0, [&] { return p->current_state == kStatePickUp; });
  EXPECT_EQ(p->current_state, kStateStand);
  EXPECT_EQ(player.hands, kHandsFree);
  // The last key holds once the recording runs out.
  EXPECT_EQ(camera_state.type, kCameraCutSceneType);
  EXPECT_EQ(cut_scene_frame, kKeys - 1);
}

}   // namespace
