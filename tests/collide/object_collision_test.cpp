#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "kernel/game/game_flow.h"
#include "kernel/world/collision.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "objects/player.h"
#include "tests/collide/collide_fixture.h"
#include "tests/support/sound_requests.h"

using namespace level_writer;

namespace {

constexpr int16_t kBlock = 7;   // a one-cube model: bounds x, z -128..128, y -256..0
constexpr int16_t kBlockCentre = 4 * 1024 + 512;

// An 8 x 8 room; the player and a block both one cube; the block in the
// middle of sector (4, 4).
LevelPlan PushRoom() {
  LevelPlan plan;
  plan.AddRoom(0, 0, 8, 8, 0, -2048);
  plan.AddModel(kObjPlayer, 1, 1, 0);
  plan.AddModel(kBlock, 1, 1, 0);
  plan.AddItemOnSector(kObjPlayer, 0, 2, 2);
  plan.AddItemOnSector(kBlock, 0, 4, 4);
  plan.AddBoxesUnderWalkableSectors();
  return plan;
}

class ObjectCollisionTest : public CollideTest {
 protected:
  void SetUp() override {
    CollideTest::SetUp();
    Prepare(PushRoom());
  }
  // Loads the plan, the player (item 0) and the block (item 1) ready.
  void Prepare(const LevelPlan& plan) {
    LoadOrFail(plan);
    // Object 7's set-up (the leaper's) turns it at random and starts it
    // lying at frame 96: the block stands square on its first frame.
    Block().pose.yaw = 0;
    Block().frame = 0;
    player.item_number = 0;
    player_item = &items[0];
    player_item->hit_points = 1000;
    player.hit_direction = -1;
    player.hit_frame = 0;
    probe_.radius = 100;
    probe_.flags = kProbeItemsPush | kProbeItemsHit;
  }
  Item& Block() { return items[1]; }
  void PlacePlayer(int32_t x, int32_t z, int16_t yaw = 0) {
    player_item->pose.x = x;
    player_item->pose.y = 0;
    player_item->pose.z = z;
    player_item->pose.yaw = yaw;
    probe_.old = {x, 0, z};
  }
  int32_t Sounds(int32_t effect) {
    int32_t n = 0;
    for (const auto& s : SoundRequests(kSoundRequestPlay)) n += s.effect == effect;
    return n;
  }
  CollisionProbe probe_;
};

TEST_F(ObjectCollisionTest, ACreatureThePlayerWalksIntoPushesItOutWithAHitReaction) {
  object_types[kBlock].collision = CollideCreature;
  Block().hit_points = 10;
  // The player faces +z 100 in front of the creature's centre: pushed out
  // through the nearer back side, hit from ahead, where the creature is.
  PlacePlayer(kBlockCentre, kBlockCentre - 100);
  CollidePlayerWithItems(player_item, &probe_);
  EXPECT_EQ(player_item->pose.x, kBlockCentre);
  EXPECT_EQ(player_item->pose.z, kBlockCentre - 128);
  EXPECT_EQ(player.hit_direction, 2);
  EXPECT_EQ(player.hit_frame, 1);
  EXPECT_EQ(Sounds(27), 1);
  EXPECT_EQ(probe_.old.z, kBlockCentre - 128);   // the push was accepted

  // Pushed in again the next frame: the reaction goes on, the sound does not.
  player_item->pose.z = kBlockCentre - 100;
  CollidePlayerWithItems(player_item, &probe_);
  EXPECT_EQ(player.hit_frame, 2);
  EXPECT_EQ(Sounds(27), 1);

  // A frame without contact ends the reaction.
  PlacePlayer(kBlockCentre - 2048, kBlockCentre);
  CollidePlayerWithItems(player_item, &probe_);
  EXPECT_EQ(player.hit_direction, -1);
  EXPECT_EQ(player.hit_frame, 0);
}

TEST_F(ObjectCollisionTest, HitReactionsDependOnTheRoutineAndTheItemsState) {
  struct Case {
    const char* name;
    CollisionRoutine routine;
    int16_t hit_points, current, goal;
    uint8_t flags;
    int32_t player_x;   // the player (facing +z) comes in from +x, 100 into the item: it is on her left
    int32_t pushed_x;   // where it ends
    int16_t direction;
  };
  const int32_t c = kBlockCentre;
  const Case cases[] = {
      {"live creature", CollideCreature, 10, 0, 0, kProbeItemsPush | kProbeItemsHit, c + 100, c + 128, 3},
      {"dead creature", CollideCreature, 0, 0, 0, kProbeItemsPush | kProbeItemsHit, c + 100, c + 128, -1},
      {"no hit flag", CollideCreature, 10, 0, 0, kProbeItemsPush, c + 100, c + 128, -1},
      {"no push flag", CollideCreature, 10, 0, 0, kProbeItemsHit, c + 100, c + 100, -1},
      // Solid objects and doors keep the player a probe radius away.
      {"solid object", CollideSolidObject, 10, 0, 0, kProbeItemsPush | kProbeItemsHit, c + 200, c + 228, -1},
      {"door at rest", CollideDoor, 0, 1, 1, kProbeItemsPush | kProbeItemsHit, c + 200, c + 228, -1},
      {"door in motion", CollideDoor, 0, 0, 1, kProbeItemsPush | kProbeItemsHit, c + 200, c + 228, 3},
  };
  for (const Case& k : cases) {
    object_types[kBlock].collision = k.routine;
    Block().hit_points = k.hit_points;
    Block().current_state = k.current;
    Block().goal_state = k.goal;
    probe_.flags = k.flags;
    player.hit_frame = 0;
    ClearSoundRequests();
    PlacePlayer(k.player_x, c);
    CollidePlayerWithItems(player_item, &probe_);
    EXPECT_EQ(player_item->pose.x, k.pushed_x) << k.name;
    EXPECT_EQ(player.hit_direction, k.direction) << k.name;
    EXPECT_EQ(Sounds(27), k.direction == -1 ? 0 : 1) << k.name;
  }
}

TEST_F(ObjectCollisionTest, APushIntoAWallIsTakenBack) {
  object_types[kBlock].collision = CollideSolidObject;
  // The block stands against the room's west wall: pushing the player out
  // through its west side would put it in the wall.
  Block().pose.x = 1024 + 128;
  PlacePlayer(1024 + 20, kBlockCentre);
  probe_.old = {1024 + 60, 0, kBlockCentre};
  CollidePlayerWithItems(player_item, &probe_);
  EXPECT_EQ(player_item->pose.x, 1024 + 60);
  EXPECT_EQ(player_item->pose.z, kBlockCentre);
}

// The push room with walls on the sectors `walls` and the block's model
// given the bounds x_min, x_max, z_min, z_max.
LevelPlan PushRoomWith(const std::vector<std::pair<int16_t, int16_t>>& walls, const std::array<int16_t, 4>& bounds) {
  LevelPlan plan = PushRoom();
  for (const auto& [sx, sz] : walls) {
    Sector& sector = plan.rooms[0].At(sx, sz);
    sector.floor = sector.ceiling = -127;
    sector.box = kNoBox;
  }
  int16_t* frame = &plan.frames[size_t(plan.models[1].frame_offset / 2)];
  frame[kFrameXMin] = bounds[0];
  frame[kFrameXMax] = bounds[1];
  frame[kFrameZMin] = bounds[2];
  frame[kFrameZMax] = bounds[3];
  return plan;
}

// Something came to lie over her (a body fell across her feet, a thing
// came down on her) where its nearest side is in a wall. She leaves by
// the nearest side she can stand at, if she could have walked there; else
// she stays where she stood.
TEST_F(ObjectCollisionTest, AThingOverHerWithItsNearestSideInAWallLetsHerOutWhereSheCouldWalk) {
  // A lying body's bounds; a door 64 thick across a corridor a sector wide.
  constexpr std::array<int16_t, 4> kBody = {-257, 145, -339, 324};
  constexpr std::array<int16_t, 4> kDoor = {-512, 512, -32, 32};
  constexpr std::array<int16_t, 4> kBigBody = {-450, 450, -450, 450};
  const std::vector<std::pair<int16_t, int16_t>> kPocket = {{3, 3}, {4, 3}, {5, 3}, {3, 4},
                                                            {5, 4}, {3, 5}, {4, 5}, {5, 5}};
  // Columns 3 and 5 walled along rows 1 to 4: a corridor along column 4
  // that opens into the room at row 5.
  const std::vector<std::pair<int16_t, int16_t>> kCorridor = {{3, 1}, {3, 2}, {3, 3}, {3, 4},
                                                              {5, 1}, {5, 2}, {5, 3}, {5, 4}};
  constexpr int16_t kNorth = -0x8000;   // facing -z: its front toward the room's z = 1024 wall
  // What the push does with her: puts her somewhere and stands her there
  // (`old` from then on), or leaves her where her own move put her, `old`
  // still where she stood before it, for her own collision to go on from.
  enum Outcome { kStandsAtEnd, kLeftAtHerMove };
  struct Case {
    const char* name;
    CollisionRoutine routine;
    std::array<int16_t, 4> bounds;
    std::vector<std::pair<int16_t, int16_t>> walls;
    int32_t item_x, item_z;
    int16_t item_yaw;
    int32_t x, z, old_x, old_z;   // where she is after her move, and before it
    Outcome outcome;
    int32_t end_x, end_z;         // with kStandsAtEnd
  };
  // clang-format off
  const Case cases[] = {
      // Her back to the wall, the body before her: its nearest side (front,
      // 60 behind her) is in the wall. She steps along the wall: her own
      // move stands, rather than a throw to another side of the box.
      {"a body, its nearest side in the wall", CollideCreature, kBody, {}, 4608, 1388, kNorth,
       4640, 1124, 4608, 1124, kLeftAtHerMove, 0, 0},
      // In the room's corner: both nearer sides in the walls, the body's far
      // side across it. She walks out of the corner over the body.
      {"a body in a corner", CollideCreature, kBody, {}, 1324, 1404, 0, 1156, 1124, 1124, 1124, kLeftAtHerMove, 0, 0},
      // A move that grazes the wall is her own collision's to mend, as
      // anywhere else: the push does not throw her out of the box for it.
      {"a body in a corner, her move into the wall", CollideCreature, kBody, {}, 1324, 1404, 0, 1090, 1124,
       1124, 1124, kLeftAtHerMove, 0, 0},
      // A body filling a pocket a sector square: no side is free, but she
      // moves about the pocket.
      {"a body filling a pocket", CollideCreature, kBigBody, kPocket, 4608, 4608, 0, 4650, 4600, 4620, 4600,
       kLeftAtHerMove, 0, 0},
      // She came into the body from outside this frame: back where she was,
      // out of it, though a side is free.
      {"a body she moved into", CollideCreature, kBody, {}, 4608, 1388, kNorth, 4560, 1124, 4440, 1124,
       kStandsAtEnd, 4440, 1124},
      // The same box as a solid thing or an inactive trap, in the corner:
      // its near sides are in the walls and its far sides lie through it.
      {"a solid thing in a corner", CollideSolidObject, kBody, {}, 1324, 1404, 0, 1124, 1124, 1124, 1124,
       kStandsAtEnd, 1124, 1124},
      {"a trap at rest in a corner", CollideTrap, kBody, {}, 1324, 1404, 0, 1124, 1124, 1124, 1124,
       kStandsAtEnd, 1124, 1124},
      // A solid thing along the wall: its nearest side (the wall's) blocked,
      // the next on her side of it free.
      {"a solid thing, its nearest side in the wall", CollideSolidObject, kBody, {}, 4608, 1388, kNorth,
       4608, 1124, 4608, 1124, kStandsAtEnd, 4608 - 245, 1124},
      // Pressed into the corner of a closed door and the corridor's wall:
      // her side of the door, probed toward the wall she moved to, is
      // blocked, and the door's end is in the wall; the door's far side,
      // open floor where the corridor opens into the room, lies through it.
      {"a closed door", CollideDoor, kDoor, kCorridor, 4608, 5120 - 32, 0, 5020, 4976, 4990, 4966,
       kStandsAtEnd, 4990, 4966},
  };
  // clang-format on
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NO_FATAL_FAILURE(Prepare(PushRoomWith(k.walls, k.bounds)));
    object_types[kBlock].collision = k.routine;
    Block().hit_points = 0;
    Block().pose.x = k.item_x;
    Block().pose.z = k.item_z;
    Block().pose.yaw = k.item_yaw;
    PlacePlayer(k.x, k.z);
    probe_.old = {k.old_x, 0, k.old_z};
    CollidePlayerWithItems(player_item, &probe_);
    if (k.outcome == kLeftAtHerMove) {
      EXPECT_EQ(player_item->pose.x, k.x);
      EXPECT_EQ(player_item->pose.z, k.z);
      EXPECT_EQ(probe_.old.x, k.old_x);
      EXPECT_EQ(probe_.old.z, k.old_z);
    } else {
      EXPECT_EQ(player_item->pose.x, k.end_x);
      EXPECT_EQ(player_item->pose.z, k.end_z);
      // Where she ends is where she stands from now on.
      EXPECT_EQ(probe_.old.x, k.end_x);
      EXPECT_EQ(probe_.old.z, k.end_z);
    }
  }
}

std::vector<int16_t> visited;
void RecordVisit(int16_t item_number, Item*, CollisionProbe*) { visited.push_back(item_number); }

TEST_F(ObjectCollisionTest, ThePassVisitsCollidableItemsCloserThan4096OnEachAxis) {
  object_types[kBlock].collision = RecordVisit;
  PlacePlayer(2048, 2048);
  struct Case {
    int32_t dx, dy, dz;
    uint16_t status;
    bool visited;
  };
  const Case cases[] = {
      {4095, 0, 0, kStatusCollidable, true},
      {4096, 0, 0, kStatusCollidable, false},
      {0, -4095, 0, kStatusCollidable, true},
      {0, 0, -4096, kStatusCollidable, false},
      {0, 0, 0, 0, false},   // not collidable
      {0, 0, 0, uint16_t(kStatusCollidable | (kItemInvisible << 1)), false},
  };
  for (const Case& k : cases) {
    visited.clear();
    Block().pose = {2048 + k.dx, k.dy, 2048 + k.dz};
    Block().status = k.status;
    CollidePlayerWithItems(player_item, &probe_);
    EXPECT_EQ(!visited.empty(), k.visited) << k.dx << " " << k.dy << " " << k.dz << " " << k.status;
  }
  object_types[kBlock].collision = nullptr;   // no routine: not visited
  visited.clear();
  Block().pose = {2048, 0, 2048};
  Block().status = kStatusCollidable;
  CollidePlayerWithItems(player_item, &probe_);
  EXPECT_TRUE(visited.empty());
}

TEST_F(ObjectCollisionTest, ARoomWithMorePortalsThanTheListHoldsIsWalkedWithoutOverflow) {
  LevelPlan plan = PushRoom();
  const int16_t next = plan.AddRoom(6 * 1024, 0, 4, 8, 0, -2048);
  plan.AddDoorway(0, next, 3);
  // The doorway's portal sixteen times over.
  for (int i = 0; i < 15; ++i) plan.rooms[0].portals.push_back(plan.rooms[0].portals[0]);
  plan.AddItemOnSector(kBlock, next, 1, 3);
  LoadOrFail(plan);
  player.item_number = 0;
  player_item = &items[0];
  player_item->hit_points = 1000;
  object_types[kBlock].collision = RecordVisit;
  visited.clear();
  PlacePlayer(items[2].pose.x - 1024, items[2].pose.z);
  CollidePlayerWithItems(player_item, &probe_);
  int32_t beyond = 0;
  for (const int16_t v : visited) beyond += v == 2;
  EXPECT_EQ(beyond, kCollisionRoomListSize - 1);   // the rooms after the player's own
}

TEST_F(ObjectCollisionTest, APendingImpactGivesTheDirectionOfItsSource) {
  PlacePlayer(2048, 2048, 0);
  struct Case {
    int32_t sx, sz;
    int16_t direction;
  };
  const Case cases[] = {{2048, 3048, 2}, {2048, 1048, 0}, {3048, 2048, 1}, {1048, 2048, 3}};
  for (const Case& k : cases) {
    const Pose source{k.sx, -500, k.sz};
    player.impact_source = &source;
    player.impact_frames = 5;
    player.hit_frame = 0;
    CollidePlayerWithItems(player_item, &probe_);
    EXPECT_EQ(player.hit_direction, k.direction) << k.sx << " " << k.sz;
    EXPECT_EQ(player.impact_frames, 4);
    EXPECT_EQ(player.hit_frame, 1);
  }
  player.impact_source = nullptr;
  player.impact_frames = 0;
}

TEST_F(ObjectCollisionTest, AnItemChosenForAKeyholeIsOfferedToOnePassOnly) {
  inventory_choice = 42;
  CollidePlayerWithItems(player_item, &probe_);
  EXPECT_EQ(inventory_choice, -1);
}

TEST_F(ObjectCollisionTest, InteractBoxAndWalkingToAnItem) {
  Block().pose.yaw = 0x4000;   // facing +x
  const InteractLimits limits{-100, 100, -50, 50, -300, -100, -10, 10, -1000, 1000, -10, 10};
  struct Case {
    int32_t x, z;
    int16_t yaw;
    int32_t inside;
  };
  const int32_t c = kBlockCentre;
  const Case cases[] = {
      {c - 200, c, 0x4000, 1},                                   // 200 behind the item along its facing
      {c - 200, c, 0x4000 + 1001, 0},                            // turned too far away
      {c - 200, c + 101, 0x4000, 0},                             // too far to its side
      {c - 301, c, 0x4000, 0},        {c - 100, c, 0x4000, 1},   // edges are inside
  };
  for (const Case& k : cases) {
    PlacePlayer(k.x, k.z, k.yaw);
    EXPECT_EQ(IsPlayerInInteractBox(&limits, &Block(), player_item), k.inside) << k.x << " " << k.z;
  }

  const Vector3 offset{0, 0, -200};
  PlacePlayer(c - 260, c + 30, 0x4000 - 1000);
  int32_t steps = 0;
  while (!WalkPlayerToItem(&offset, &Block(), player_item) && steps < 100) ++steps;
  EXPECT_EQ(player_item->pose.x, c - 200);
  EXPECT_EQ(player_item->pose.z, c);
  EXPECT_EQ(player_item->pose.yaw, 0x4000);
  EXPECT_EQ(steps, 4);   // 67 units at 16 a step; the turn takes 3

  PlacePlayer(0, 0, 0);
  SnapPlayerToItem(&offset, &Block(), player_item);
  EXPECT_EQ(player_item->pose.x, c - 200);
  EXPECT_EQ(player_item->pose.z, c);
  EXPECT_EQ(player_item->pose.yaw, 0x4000);
}

TEST_F(ObjectCollisionTest, StepPoseTowardsHandlesDistancesBeyond32BitSquares) {
  Pose pose{-2000000000, 0, 0};
  const Pose target{2000000000, 0, 0, 0, 1000, 0};
  EXPECT_EQ(StepPoseTowards(&pose, &target, 1000, 364), 0);
  EXPECT_EQ(pose.x, -2000000000 + 1000);
  EXPECT_EQ(pose.yaw, 364);
  StepPoseTowards(&pose, &target, 1000, 364);
  StepPoseTowards(&pose, &target, 1000, 364);
  EXPECT_EQ(pose.yaw, 1000);   // 1000 units of turn in three steps
}

}   // namespace
