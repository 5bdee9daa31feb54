#include <gtest/gtest.h>

#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "objects/effect_objects.h"
#include "tests/support/sound_requests.h"
#include "tests/world/world_fixture.h"

using namespace level_writer;

namespace {

// A model (object 57) with three animations:
//   0 "idle":   state 1, frames 0..3, loops; toward state 2 over frames 1..2
//               it goes on to animation 1 at frame 10;
//   1 "leap":   state 2, frames 10..13, speed 2 + 0.5 a frame; at its end it
//               moves 100 ahead and jumps (fall speed -20, speed 30), with a
//               scripted effect on frame 11, a sound on frame 12 and two
//               commands that never fire (a scripted effect outside the table
//               and a sound on frame 14, past the end); goes on to 2 at 20;
//   2 "land":   state 3, frames 20..21, deactivates the item at its end.
class ItemAnimationTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LevelPlan plan;
    plan.AddRoom(0, 0, 4, 4, 0, -2048, false);
    plan.AddRoom(8192, 0, 4, 4, 0, -2048, false);
    plan.rooms[1].flags = kRoomWater;
    AddPlayer(plan, 0, 1, 1);
    const int16_t idle = plan.AddModel(kObjDoorwayFirst, 1, 1, 1);
    const int16_t leap = plan.AddAnimation(4, 2, plan.models.back().frame_offset);
    const int16_t land = plan.AddAnimation(2, 3, plan.models.back().frame_offset);
    plan.anims[size_t(idle)].last_frame = 3;
    plan.anims[size_t(leap)].first_frame = 10;
    plan.anims[size_t(leap)].last_frame = 13;
    plan.anims[size_t(leap)].speed = 0x20000;
    plan.anims[size_t(leap)].acceleration = 0x8000;
    plan.anims[size_t(leap)].next_anim = land;
    plan.anims[size_t(leap)].next_frame = 20;
    plan.anims[size_t(land)].first_frame = 20;
    plan.anims[size_t(land)].last_frame = 21;
    plan.anims[size_t(land)].next_frame = 20;
    plan.AddStateChange(idle, 2, {1, 2, leap, 10});
    plan.AddCommands(leap, 6,
                     {kAnimMove, 0, 0, 100, kAnimJump, -20, 30, kAnimScripted, 11, 3, kAnimSound, 12, 7, kAnimScripted,
                      11, 40, kAnimSound, 14, 9});
    plan.AddCommands(land, 1, {kAnimDeactivate});
    leaper_ = plan.AddItem(kObjDoorwayFirst, 0, 2048, 0, 1024);
    swimmer_ = plan.AddItem(kObjDoorwayFirst, 1, 8192 + 2048, 0, 1024);
    LoadPlan(plan);
    idle_ = idle;
    leap_ = leap;
    land_ = land;
  }
  int16_t leaper_ = 0, swimmer_ = 0, idle_ = 0, leap_ = 0, land_ = 0;
};

// Which item the scripted effect in the table's slot 3 was run with, and how often.
const Item* scripted_item = nullptr;
int32_t scripted_calls = 0;
void RecordScriptedEffect(Item* item) {
  scripted_item = item;
  ++scripted_calls;
}

TEST_F(ItemAnimationTest, AnItemAnimatesThroughStateChangesAndCommands) {
  scripted_calls = 0;
  scripted_effect_routines[3] = RecordScriptedEffect;   // the program-start reset puts it back
  Item& item = items[leaper_];
  ASSERT_EQ(item.anim, idle_);
  item.goal_state = 2;
  item.required_state = 2;

  struct Step {
    int16_t anim, frame, state;
    int32_t x, y, z;
    int16_t speed;
  } steps[] = {
      {leap_, 10, 2, 2048, 0, 1024 + 2},       // frame 1 lies in the range: leap at 10
      {leap_, 11, 2, 2048, 0, 1024 + 4},       // 2 + 0.5 = 2
      {leap_, 12, 2, 2048, 0, 1024 + 7},       // 3
      {leap_, 13, 2, 2048, 0, 1024 + 10},      // 3.5 = 3
      {land_, 20, 3, 2048, -14, 1024 + 140},   // moved 100, jumped: falling at 30
      {land_, 21, 3, 2048, -22, 1024 + 170},
  };
  for (const Step& s : steps) {
    AdvanceItemAnimation(&item);
    EXPECT_EQ(item.anim, s.anim) << s.frame;
    EXPECT_EQ(item.frame, s.frame);
    EXPECT_EQ(item.current_state, s.state);
    EXPECT_EQ(item.pose.x, s.x) << s.frame;
    EXPECT_EQ(item.pose.y, s.y) << s.frame;
    EXPECT_EQ(item.pose.z, s.z) << s.frame;
  }
  EXPECT_EQ(item.required_state, 0);   // reached with the leap
  EXPECT_EQ(item.goal_state, 3);
  EXPECT_TRUE(item.status & kStatusFalling);
  EXPECT_EQ(item.fall_speed, -8);
  EXPECT_EQ(item.speed, 30);

  // The frame commands fired once each, on their frames; the sound at the
  // item, audible in a dry camera room.
  EXPECT_EQ(scripted_calls, 1);
  EXPECT_EQ(scripted_item, &item);
  const auto sounds = SoundRequests(kSoundRequestPlay);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].effect, 7);
  EXPECT_TRUE(sounds[0].positioned);
  EXPECT_EQ(sounds[0].z, 1024 + 4);
  EXPECT_EQ(sounds[0].water, 0);

  // Past the landing's end the item deactivates itself.
  EXPECT_NE(GetItemStatus(item), kItemDeactivated);
  AdvanceItemAnimation(&item);
  EXPECT_EQ(GetItemStatus(item), kItemDeactivated);
  EXPECT_EQ(item.frame, 20);
}

TEST_F(ItemAnimationTest, FallSpeedGrowsBySixThenByOne) {
  Item& item = items[leaper_];
  item.status |= kStatusFalling;
  item.fall_speed = 120;
  const int32_t y0 = item.pose.y;
  AdvanceItemAnimation(&item);
  EXPECT_EQ(item.fall_speed, 126);
  AdvanceItemAnimation(&item);
  EXPECT_EQ(item.fall_speed, 132);
  AdvanceItemAnimation(&item);
  EXPECT_EQ(item.fall_speed, 133);
  EXPECT_EQ(item.pose.y, y0 + 126 + 132 + 133);
}

TEST_F(ItemAnimationTest, StateChangesNeedAGoalAndAFrameInRange) {
  Item& item = items[leaper_];
  struct Case {
    int16_t frame, goal;
    int32_t switched;
  } cases[] = {{0, 2, 0}, {1, 2, 1}, {2, 2, 1}, {3, 2, 0}, {1, 1, 0}, {1, 5, 0}};
  for (const Case& c : cases) {
    item.anim = idle_;
    item.frame = c.frame;
    item.current_state = 1;
    item.goal_state = c.goal;
    EXPECT_EQ(ApplyStateChange(&item, idle_), c.switched) << c.frame << " " << c.goal;
    EXPECT_EQ(item.anim, c.switched ? leap_ : idle_);
  }
}

TEST_F(ItemAnimationTest, SoundsInAWaterRoomAskForAWaterCamera) {
  scripted_effect_routines[3] = RecordScriptedEffect;   // only the animation's own sound
  Item& item = items[swimmer_];
  item.goal_state = 2;
  for (int i = 0; i < 3; ++i) AdvanceItemAnimation(&item);
  const auto sounds = SoundRequests(kSoundRequestPlay);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].water, 1);
}

TEST_F(ItemAnimationTest, LocalMovesFollowTheHeading) {
  struct Case {
    int16_t yaw;
    int32_t dx, dz;
    int32_t x, z;
  } cases[] = {
      {0, 0, 100, 0, 100},     {16384, 0, 100, 100, 0}, {-16384, 0, 100, -100, 0},
      {-32768, 50, 0, -50, 0}, {16384, 50, 0, 0, -50},
  };
  for (const Case& c : cases) {
    Item item{};
    item.pose.yaw = c.yaw;
    MoveItemLocal(&item, c.dx, 7, c.dz);
    EXPECT_EQ(item.pose.x, c.x) << c.yaw;
    EXPECT_EQ(item.pose.z, c.z) << c.yaw;
    EXPECT_EQ(item.pose.y, 7);
  }
}

}   // namespace
