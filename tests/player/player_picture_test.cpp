// Vessa drawn by the software renderer with her pistols drawn and aimed,
// the left one flashing: frame hash, and a PNG of the frame on a mismatch.
#include "kernel/world/level.h"
#include "objects/player_weapons.h"
#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/item_draw.h"
#include "tests/player/player_fixture.h"
#include "tests/support/render_fixture.h"

namespace {

class PlayerPictureTest : public PlayerTest {};

TEST_F(PlayerPictureTest, DrawnPistolsAimedWithAMuzzleFlash) {
  level_writer::LevelPlan plan = KitRoom(4, 4);
  level_writer::ModelPlan flash;   // the gun flash: one small box
  flash.object = kGunFlashObject;
  flash.mesh_count = 1;
  flash.first_mesh = plan.AddMesh(30);
  flash.bone_index = int32_t(plan.bones.size());
  flash.frame_offset = 0;
  flash.first_anim = -1;
  plan.models.push_back(flash);
  Item* p = Start(plan, 1536, 1536, 0);
  player.weapon = player.requested_weapon = kWeaponPistols;
  player.hands = kHandsWeaponReady;
  InitWeaponArms();   // the guns into her hands
  player.left_arm.frame = player.right_arm.frame = kPistolAimed;
  player.right_arm.yaw = 2000;   // the right arm turned a little outwards
  player.left_arm.flash = 2;
  p->shade = 4096;

  ResetRendererForTest();
  TestScreen screen(320, 200, 0);
  UseScreen(screen);
  SetViewLookAt(1536 + 500, -800, 1536 + 800, 1536, -450, 1536, 0);
  DrawPlayerModel(p);
  S_FlushDrawList();

  const uint64_t hash = FrameHash(screen);
  constexpr uint64_t kExpected = 0xc42c57c6bcb5cfb2ull;
  if (hash != kExpected) {
    const std::string path = SaveFramePng(screen, "player_pistols_flash");
    ADD_FAILURE() << "frame hash 0x" << std::hex << hash << "; frame written to " << path;
  }
}

}   // namespace
