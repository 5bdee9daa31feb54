// A gunfight through the game loop: a gunman woken across a long room
// hunts Vessa and shoots at her; she draws her magnums on the keyboard and
// shoots back until he falls.
#include "kernel/game/logic.h"
#include "kernel/world/object_types.h"
#include "objects/player_weapons.h"
#include "platform/platform.h"
#include "tests/creatures/armed_fixture.h"

namespace {

using creature_kit::Box1;

class ArmedScenarioTest : public ArmedTest {
 protected:
  void SetUp() override {
    ArmedTest::SetUp();
    HookInterrupt(1, kHookKeyboard);
  }
  // Holds exactly these keys in the key-down table that ReadInput reads.
  static void Hold(std::initializer_list<int> codes) {
    for (auto& k : key_block->keys) k = 0;
    for (int c : codes) key_block->keys[c] = 1;
  }
  static constexpr int kDrawKey = 57, kActionKey = 157;
};

TEST_F(ArmedScenarioTest, AGunmanShootsAtVessaAcrossARoomAndSheShootsHimDown) {
  level_writer::LevelPlan plan = KitRoom(12, 3, -3072);
  armed_kit::AddArmed(plan, kObjGunmanA);
  creature_kit::SetBoxes(plan, {Box1(1024, 11264, 1024, 2048, 0, {})});
  creature_kit::AssignSectorBoxes(plan, 0);
  const int16_t g = plan.AddItemOnSector(kObjGunmanA, 0, 6, 1);   // 5120 from her
  Start(plan, 1536, 1536, 16384);
  Item& gunman = items[g];
  Wake(g, -16384);
  player.hands = kHandsFree;
  player.weapon = player.requested_weapon = kWeaponMagnums;
  player.magnum_ammo.shots = 500;
  InitWeaponArms();

  int32_t frames = 0, flashes_seen = 0, shots_landed = 0;
  int16_t hp = player_item->hit_points;
  bool drawn = false;
  for (; frames < 3000 && gunman.hit_points > 0; ++frames) {
    if (!drawn) Hold({kDrawKey});
    else Hold({kActionKey});
    RunGameFrames(2, 0);
    drawn = drawn || player.hands == kHandsWeaponReady;
    if (CountEffects(kFlashObject) > 0) ++flashes_seen;
    if (player_item->hit_points < hp) {
      EXPECT_EQ((hp - player_item->hit_points) % 50, 0) << "a gunman A hit costs 50";
      ++shots_landed;
      hp = player_item->hit_points;
    }
  }
  Hold({});
  ASSERT_LE(gunman.hit_points, 0) << "still standing after " << frames << " frames, state " << gunman.current_state;
  EXPECT_TRUE(drawn);
  EXPECT_GE(player.magnum_ammo.hits, 25) << "gunman A has 50 hit points; a magnum hit takes 2";
  EXPECT_GT(shots_landed, 0) << "he hit her";
  EXPECT_GT(player_item->hit_points, 0) << "she won";
  EXPECT_GT(flashes_seen, 0) << "his shots showed their flashes";

  // He falls and stays down; no more shots come.
  for (int32_t i = 0; i < 60; ++i) RunGameFrames(2, 0);
  EXPECT_EQ(gunman.current_state, 5);
  EXPECT_EQ(gunman.anim - object_types[kObjGunmanA].first_anim, 15);
  EXPECT_EQ(player_item->hit_points, hp);
  EXPECT_EQ(CountEffects(kFlashObject), 0);
}

}   // namespace
