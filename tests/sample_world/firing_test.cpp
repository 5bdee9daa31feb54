// Her head while she fires, as a player sees it: the game draws the uzi
// model's head in her head's place for as long as she fires a gun (her face
// as she fires). In the sample world that head is hers, of her head's size
// and colours, whichever gun she fires; a grey box there stood for her head
// as long as the fire key was held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kernel/game/camera.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/savegame.h"
#include "objects/player.h"
#include "platform/input.h"
#include "platform/palette.h"
#include "tests/sample_world/pilot.h"
#include "tools/sample_world/sample_world.h"

namespace {

using namespace sample_world::level_one;

constexpr int32_t kHeadSlot = 14;

const int16_t* ModelMesh(int16_t object, int32_t slot) { return mesh_pointers[object_types[object].first_mesh + slot]; }

// A mesh's vertices: their count and coordinates, which give its size.
std::vector<int16_t> Vertices(const int16_t* w) { return std::vector<int16_t>(w + 5, w + 6 + 3 * w[5]); }

std::set<int16_t> FlatColours(const int16_t* w) {
  std::set<int16_t> colours;
  AddFlatColoursOfMesh(w, &colours);
  return colours;
}

// A colour of the level's palette that is a grey.
bool Grey(int16_t c) {
  const uint8_t* rgb = &level_palette[c * 3];
  return std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]}) < 6;
}

class FiringTest : public LevelOnePilot {
 protected:
  // What is wrong with `head`, drawn in her head's place, as her head; ""
  // when nothing is.
  static std::string NotHerHead(const int16_t* head) {
    const int16_t* hers = ModelMesh(kObjPlayer, kHeadSlot);
    std::string wrong;
    if (Vertices(head) != Vertices(hers)) wrong += " not her head's size;";
    if (FlatColours(head) != FlatColours(hers)) wrong += " not her head's colours;";
    for (int16_t c : FlatColours(head))
      if (Grey(c)) wrong += " a grey (" + std::to_string(c) + ");";
    return wrong;
  }
};

TEST_F(FiringTest, TheHeadDrawnWhileSheFiresIsHers) {
  struct LevelCase {
    const char* what;
    int32_t level;
  };
  const LevelCase cases[] = {{"the training hall", 0}, {"level 1", 1}};
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.what);
    StartLikeTheDemo(c.level);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_GE(object_types[kObjUziAnims].mesh_count, kHeadSlot + 1);
    // Her own head is no grey, or the check of the firing head proves
    // nothing.
    for (int16_t colour : FlatColours(ModelMesh(kObjPlayer, kHeadSlot))) EXPECT_FALSE(Grey(colour)) << colour;
    EXPECT_EQ(NotHerHead(ModelMesh(kObjUziAnims, kHeadSlot)), "");
  }
}

// Each gun drawn in the pool hall, fired at the creature as it comes: on
// every frame she fires, the head in her head's place is hers.
TEST_F(FiringTest, HerHeadStaysHersWhileSheFiresAtTheCreature) {
  struct Gun {
    const char* name;
    uint8_t weapon, flag;
    int16_t LevelStartInfo::*ammo;
  };
  const Gun guns[] = {{"the pistols", kWeaponPistols, kStartPistols, &LevelStartInfo::pistol_ammo},
                      {"the magnums", kWeaponMagnums, kStartMagnums, &LevelStartInfo::magnum_ammo},
                      {"the uzis", kWeaponUzis, kStartUzis, &LevelStartInfo::uzi_ammo},
                      {"the shotgun", kWeaponShotgun, kStartShotgun, &LevelStartInfo::shotgun_ammo}};
  for (const Gun& gun : guns) {
    SCOPED_TRACE(gun.name);
    ended_ = 0;
    // The level starts with the pistols her gun, holstered; she chooses
    // the gun as from the inventory, and Space draws it.
    LevelStartInfo& kit = save_record.start[1];
    kit.flags |= gun.flag;
    kit.*gun.ammo = 1000;
    StartLikeTheDemo();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    player.requested_weapon = gun.weapon;
    // In from the court's doorway, on the square that wakes the creature,
    // facing it.
    p_->pose.x = kPoolHallX + 1536;
    p_->pose.y = kPoolHallFloor;
    p_->pose.z = 3 * 1024 + 512;
    if (p_->room != kPoolHall) RelinkItemToRoom(player.item_number, kPoolHall);
    const Item& foe = items[ItemOf(kObjLeaper)];
    p_->pose.yaw = BearingTo(foe.pose.x, foe.pose.z);
    ResetCamera();
    Settle();
    const int16_t foe_hit_points = foe.hit_points;
    ASSERT_TRUE(Until(kInputDraw, 5, [&] { return player.hands != kHandsFree; })) << Where();
    ASSERT_TRUE(Until(0, 60, [&] { return player.hands == kHandsWeaponReady; })) << Where();
    ASSERT_EQ(player.weapon, gun.weapon);
    int32_t fired = 0;
    std::string first_wrong;
    for (int32_t f = 0; f < 240 && foe.hit_points > 0 && ended_ == 0; ++f) {
      const int32_t error = YawError(BearingTo(foe.pose.x, foe.pose.z));
      Frame(kInputAction | (error > 0x800 ? kInputRight : error < -0x800 ? kInputLeft : 0));
      if (player.hands != kHandsWeaponReady) continue;
      ++fired;
      const std::string wrong = NotHerHead(player.body_meshes[kHeadSlot]);
      if (first_wrong.empty() && !wrong.empty()) first_wrong = "frame " + std::to_string(f) + ":" + wrong;
    }
    // The magnums bring it down in some 15 frames of fire.
    EXPECT_GE(fired, 10) << Where();
    EXPECT_LT(foe.hit_points, foe_hit_points) << "she fired at the creature; " << Where();
    EXPECT_EQ(first_wrong, "") << "the head in her head's place while she fires";
  }
}

}   // namespace
