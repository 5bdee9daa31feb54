// The mummy: a standing figure that turns its head after the player and
// falls over when it is hit or touched.
#include "kernel/world/item_animation.h"
#include "kernel/world/object_types.h"
#include "objects/statues_mummy.h"
#include "tests/bosses/boss_fixture.h"

namespace {

class MummyTest : public BossTest {
 protected:
  // A mummy on sector (4, 4) facing +z, active; the player in front of it.
  int16_t Mummy() {
    level_writer::LevelPlan plan = BossRoom(10, 10, {kObjMummy});
    const int16_t n = plan.AddItemOnSector(kObjMummy, 0, 4, 4);
    Start(plan, 4608, 8000);
    ActivateItem(n);
    return n;
  }
  static int16_t Head(const Item& mummy) { return *mummy.data.Get<int16_t>(); }
};

TEST_F(MummyTest, PreparedWithItsHeadStraightAndFourMeshesHidden) {
  const int16_t n = Mummy();
  const Item& mummy = items[n];
  EXPECT_EQ(mummy.mesh_bits, ~0x7800u);
  EXPECT_EQ(mummy.touch_bits, 0u);
  ASSERT_NE(mummy.data.Get<int16_t>(), nullptr);
  EXPECT_EQ(Head(mummy), 0);
  EXPECT_EQ(mummy.data.Angle(0), 0) << "the head turn is the bone chain's extra rotation";
  EXPECT_EQ(mummy.hit_points, 18);
}

TEST_F(MummyTest, DecisionTable) {
  // state, hit points, touch bits, where the player stands (x, z), the head
  // turn going in -> goal state and head turn after one frame.
  struct Row {
    int16_t state;
    int16_t hp;
    uint32_t touch;
    int32_t px, pz;
    int16_t head_in;
    int16_t goal, head_out;
  } rows[] = {
      {1, 18, 0, 4608, 8000, 0, 1, 0},               // straight ahead
      {1, 18, 0, 8000, 4608 + 1, 0, 1, 910},         // to its right: one step of the turn
      {1, 18, 0, 8000, 4608 + 1, 15000, 1, 15910},   // nearly there
      {1, 18, 0, 6000, 1000, 16000, 1, 16384},       // behind on the right: no further than a quarter turn
      {1, 18, 0, 1000, 4608 + 1, 0, 1, -910},        // to its left
      {1, 0, 0, 4608, 8000, 0, 2, 0},                // shot down
      {1, 18, 0x4, 4608, 8000, 0, 2, 0},             // touched
      {2, 18, 0, 8000, 4608 + 1, 5000, 2, 4090},     // falling: the head goes back straight
  };
  const int16_t n = Mummy();
  Item& mummy = items[n];
  int index = 0;
  for (const Row& r : rows) {
    mummy.current_state = mummy.goal_state = r.state;
    mummy.anim = object_types[kObjMummy].first_anim;   // the standing loop
    mummy.frame = anim_records[mummy.anim].first_frame;
    mummy.hit_points = r.hp;
    mummy.touch_bits = r.touch;
    *mummy.data.Get<int16_t>() = r.head_in;
    player_item->pose.x = r.px;
    player_item->pose.z = r.pz;
    UpdateMummy(n);
    EXPECT_EQ(mummy.goal_state, r.goal) << index;
    EXPECT_EQ(Head(mummy), r.head_out) << index;
    ++index;
  }
}

TEST_F(MummyTest, ItLiesStillOnceItHasFallen) {
  const int16_t n = Mummy();
  Item& mummy = items[n];
  mummy.hit_points = 0;
  ASSERT_TRUE(RunUntilStatus(UpdateMummy, n, kItemDeactivated, 60));
  EXPECT_EQ(mummy.current_state, 2);
  EXPECT_EQ(mummy.hit_points, kNoHitPoints);
  EXPECT_FALSE(OnActiveList(n)) << "off the active list: no more frames";
}

}   // namespace
