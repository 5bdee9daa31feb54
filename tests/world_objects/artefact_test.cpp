// The artefacts and the receptacle, routine by routine: where Vessa must
// stand and what she must press, the body sequence she is put on, what goes
// to and from the inventory, and the recorded in-level camera they start.
#include "frontend/inventory.h"
#include "kernel/game/cutscene.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/camera.h"
#include "kernel/world/collision.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/object_ids.h"
#include "objects/pickups.h"
#include "objects/player.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "tests/support/player_kit.h"
#include "tests/support/title_kit.h"
#include "tests/world_objects/objects_fixture.h"

using namespace level_writer;

namespace {

constexpr int16_t kEast = 0x4000;
constexpr int32_t kX = 1536, kZ = 1536;   // where she stands, facing east
constexpr int16_t kSequence = player_kit::kBodyFirstAnim;
constexpr int16_t kTransformation = player_kit::kBodyFirstAnim + 1;
constexpr int16_t kSequenceFirst = 4000;

class ArtefactTest : public ObjectsTest {
 protected:
  // Vessa standing at (kX, 0, kZ) facing east, hands free, with one item of
  // `object` at (x, y, z) in the room.
  int16_t StartWith(int16_t object, int32_t x, int32_t y, int32_t z) {
    LevelPlan plan = KitRooms(4, 4);
    const int16_t n = plan.AddItem(object, 0, x, y, z);
    p_ = Start(plan, kX, kZ, kEast);
    return n;
  }
  // She stands again where the case puts her, and the camera chases her.
  void Stand(int32_t dx, int32_t dz, int16_t state, int32_t input, int16_t hands, bool falling) {
    p_->pose = Pose{kX + dx, 0, kZ + dz, 0, kEast, 0};
    p_->anim = 11;
    p_->frame = 185;
    p_->current_state = p_->goal_state = state;
    p_->status = uint16_t(falling ? p_->status | kStatusFalling : p_->status & ~kStatusFalling);
    p_->hit_points = 1000;
    player.hands = hands;
    player.air = 1800;
    player.weapon = kWeaponPistols;
    input_bits = input;
    inventory_choice = -1;
    camera_state.type = kCameraChase;
    cut_scene_frame = 7;
    cut_scene_origin = CutSceneOrigin{};
  }
  Item* p_ = nullptr;
};

struct Started {
  int16_t state = kStateStand;   // the player's state afterwards
  int16_t anim = 11;
  int32_t x = 0;              // where she stands afterwards (offset from kX)
  int16_t origin_angle = 0;   // the in-level camera's, when it started
};

TEST_F(ArtefactTest, TheArtefactsStartTheirSequenceAndTheRecordedCameraOnlyFromTheirPlace) {
  struct Case {
    const char* what;
    void (*routine)(int16_t, Item*, CollisionProbe*);
    int16_t object;
    int32_t item_y;     // the artefact 300 ahead of her, this high
    int32_t stand_dx;   // she stands this far east of kX
    int32_t input;
    int16_t hands;
    bool falling;
    bool starts;
    int32_t snapped_dx;   // where the routine puts her
    int16_t origin_angle;
  } cases[] = {
      {"pickup, action in its box", ArtefactPickupCollision, 143, -640, 0, kInputAction, kHandsFree, false, true, -10,
       kEast},
      {"pickup, at the near edge", ArtefactPickupCollision, 143, -640, 99, kInputAction, kHandsFree, false, true, -10,
       kEast},
      {"pickup, too near", ArtefactPickupCollision, 143, -640, 101, kInputAction, kHandsFree, false, false, 0, 0},
      {"pickup, on the floor below her reach", ArtefactPickupCollision, 143, 0, 0, kInputAction, kHandsFree, false,
       false, 0, 0},
      {"pickup, no action", ArtefactPickupCollision, 143, -640, 0, 0, kHandsFree, false, false, 0, 0},
      {"pickup, hands busy", ArtefactPickupCollision, 143, -640, 0, kInputAction, kHandsBusy, false, false, 0, 0},
      {"pickup, falling", ArtefactPickupCollision, 143, -640, 0, kInputAction, kHandsFree, true, false, 0, 0},
      {"held, action in its box", ArtefactCollision, 146, -280, 0, kInputAction, kHandsFree, false, true, -107, 0},
      {"held, far back in its box", ArtefactCollision, 146, -280, -500, kInputAction, kHandsFree, false, true, -107, 0},
      {"held, too high for it", ArtefactCollision, 146, -640, 0, kInputAction, kHandsFree, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    const int16_t n = StartWith(c.object, kX + 300, c.item_y, kZ);
    Stand(c.stand_dx, 0, kStateStand, c.input, c.hands, c.falling);
    items[n].pose.yaw = 0x1234;   // it turns to her before she is measured
    CollisionProbe probe;
    c.routine(n, p_, &probe);
    EXPECT_EQ(items[n].pose.yaw, kEast) << c.what;
    if (!c.starts) {
      EXPECT_EQ(p_->current_state, kStateStand) << c.what;
      EXPECT_EQ(p_->pose.x, kX + c.stand_dx) << c.what;
      EXPECT_EQ(camera_state.type, kCameraChase) << c.what;
      EXPECT_EQ(cut_scene_frame, 7) << c.what;
      continue;
    }
    EXPECT_EQ(p_->current_state, kStatePickUp) << c.what;
    EXPECT_EQ(p_->goal_state, kStatePickUp) << c.what;
    EXPECT_EQ(p_->anim, kSequence) << c.what;
    EXPECT_EQ(p_->frame, kSequenceFirst) << c.what;
    EXPECT_EQ(player.hands, kHandsBusy) << c.what;
    EXPECT_EQ(p_->pose.x, kX + c.snapped_dx) << c.what;
    EXPECT_EQ(p_->pose.y, 0) << c.what;   // on the floor, the artefact its height above her
    EXPECT_EQ(camera_state.type, kCameraCutSceneType) << c.what;
    EXPECT_EQ(cut_scene_frame, 0) << c.what;
    EXPECT_EQ(cut_scene_origin.x, p_->pose.x) << c.what;
    EXPECT_EQ(cut_scene_origin.y, 0) << c.what;
    EXPECT_EQ(cut_scene_origin.z, kZ) << c.what;
    EXPECT_EQ(cut_scene_origin.angle, c.origin_angle) << c.what;
    EXPECT_EQ(CountInventoryItem(c.object), 0) << c.what << ": nothing given yet";
  }
}

TEST_F(ArtefactTest, OnlyTheArtefactToPickUpIsGivenAndOnlyAtItsFrame) {
  struct Case {
    int16_t object;
    void (*routine)(int16_t, Item*, CollisionProbe*);
    int32_t item_y;
    int16_t frames_in;   // into the sequence
    int32_t given;
  } cases[] = {
      {143, ArtefactPickupCollision, -640, 43, 0},
      {143, ArtefactPickupCollision, -640, 44, 1},
      {143, ArtefactPickupCollision, -640, 45, 0},
      {146, ArtefactCollision, -280, 44, 0},
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    const int16_t n = StartWith(c.object, kX + 300, c.item_y, kZ);
    Stand(0, 0, kStatePickUp, 0, kHandsBusy, false);
    p_->anim = kSequence;
    p_->frame = int16_t(kSequenceFirst + c.frames_in);
    CollisionProbe probe;
    c.routine(n, p_, &probe);
    EXPECT_EQ(CountInventoryItem(c.object), c.given) << c.object << " at " << c.frames_in;
    EXPECT_EQ(GetItemStatus(items[n]) == kItemInvisible, c.given == 1) << c.object << " at " << c.frames_in;
    EXPECT_EQ(camera_state.type, kCameraChase) << "the camera was started with the sequence";
  }
}

TEST_F(ArtefactTest, TheReceptacleKillsWhoStandsOnItAndTradesItsObjectFromTheEdge) {
  constexpr int32_t kOnIt = 300, kAtTheEdge = 600, kOutside = 800;
  enum Outcome : uint8_t { kNothing, kInventory, kTraded, kTransformed };
  // What the player does in the keys ring when it opens (it holds the
  // receptacle's object, then a key): nothing (it must not open), leave it,
  // use the first item, or turn to the key and use that.
  enum Ring : uint8_t { kNotOpened, kLeave, kUseFirst, kUseSecond };
  struct Case {
    const char* what;
    int32_t dx;   // her x from the receptacle's (she is west of it)
    int16_t state;
    int32_t input;
    int16_t choice;   // already chosen in the inventory
    Ring ring;
    int16_t hands;
    Outcome outcome;
  } cases[] = {
      {"standing on it", kOnIt, kStateStand, 0, -1, kNotOpened, kHandsFree, kTransformed},
      {"standing on it, hands busy", kOnIt, kStateStand, 0, -1, kNotOpened, kHandsBusy, kTransformed},
      {"walking over it", kOnIt, kStateWalk, kInputAction, -1, kNotOpened, kHandsFree, kNothing},
      {"action at the edge, the ring left", kAtTheEdge, kStateStand, kInputAction, -1, kLeave, kHandsFree, kInventory},
      {"action at the edge, its object used", kAtTheEdge, kStateStand, kInputAction, -1, kUseFirst, kHandsFree,
       kTraded},
      {"action at the edge, a key used", kAtTheEdge, kStateStand, kInputAction, -1, kUseSecond, kHandsFree, kInventory},
      {"its object already chosen", kAtTheEdge, kStateStand, 0, 127, kNotOpened, kHandsFree, kTraded},
      {"a key chosen", kAtTheEdge, kStateStand, 0, 129, kNotOpened, kHandsFree, kNothing},
      {"action at the edge, hands busy", kAtTheEdge, kStateStand, kInputAction, -1, kNotOpened, kHandsBusy, kNothing},
      {"no action at the edge", kAtTheEdge, kStateStand, 0, -1, kNotOpened, kHandsFree, kNothing},
      {"action outside its box", kOutside, kStateStand, kInputAction, -1, kNotOpened, kHandsFree, kNothing},
  };
  using title_kit::KeyStep;
  const std::vector<KeyStep> scripts[] = {
      {},
      {KeyStep{0, 1, 30}, KeyStep{title_kit::kKeyEsc, 1, 400}},
      {KeyStep{0, 1, 30}, KeyStep{title_kit::kKeyEnter, 1, 40}, KeyStep{title_kit::kKeyEnter, 1, 400}},
      {KeyStep{0, 1, 30}, KeyStep{title_kit::kKeyRight, 1, 30}, KeyStep{title_kit::kKeyEnter, 1, 40},
       KeyStep{title_kit::kKeyEnter, 1, 400}},
  };
  static KeyboardBlock keys;
  static title_kit::MenuScripts* menus = nullptr;
  for (const Case& c : cases) {
    ResetLevelTables();
    const int16_t n = StartWith(128, kX + c.dx, -500, kZ);
    Stand(0, 0, c.state, c.input, c.hands, false);
    p_->pose.yaw = 0x3000;   // nearest to east: the receptacle turns to face along it
    inventory_choice = c.choice;
    GiveInventoryItem(kObjLeadBarItem);
    GiveInventoryItem(kObjKey1);
    // The inventory, when it opens, plays its keys ring on the real menus.
    keys = KeyboardBlock{};
    key_block = &keys;
    title_kit::MenuScripts ring({scripts[c.ring]});
    menus = &ring;
    HeadlessOnPresent([] { menus->Advance(); });
    title_kit::StartMenuDisplay();
    CollisionProbe probe;
    ReceptacleCollision(n, p_, &probe);
    HeadlessOnPresent(nullptr);
    key_block = nullptr;
    menus = nullptr;
    EXPECT_EQ(ring.Openings(), c.ring == kNotOpened ? 0 : 1) << c.what;
    if (c.ring != kNotOpened && ring.Openings() == 1) {
      EXPECT_EQ(ring.Modes()[0], kInventoryKeysMode) << c.what;
    }
    EXPECT_EQ(CountInventoryItem(kObjKey1), 1) << c.what << ": the key stays";

    const bool traded = c.outcome == kTraded, transformed = c.outcome == kTransformed;
    EXPECT_EQ(CountInventoryItem(kObjLeadBarItem), traded ? 0 : 1) << c.what;
    EXPECT_EQ(CountInventoryItem(kObjPuzzle1), traded ? 1 : 0) << c.what;
    const int16_t state = traded ? int16_t(kStateUseReceptacle) : transformed ? int16_t(kStateTransformDeath) : c.state;
    EXPECT_EQ(p_->current_state, state) << c.what;
    EXPECT_EQ(p_->goal_state, state) << c.what;
    EXPECT_EQ(p_->anim, traded ? kSequence : transformed ? kTransformation : 11) << c.what;
    EXPECT_EQ(player.hands, traded || transformed ? int16_t(kHandsBusy) : c.hands) << c.what;
    EXPECT_EQ(p_->hit_points, transformed ? -1 : 1000) << c.what;
    EXPECT_EQ(player.air, transformed ? -1 : 1800) << c.what;
    EXPECT_EQ(player.weapon, transformed ? kWeaponNone : kWeaponPistols) << c.what;
    EXPECT_EQ(camera_state.type, transformed ? kCameraCutSceneType : kCameraChase) << c.what;
    if (transformed) {
      EXPECT_EQ(cut_scene_frame, 0) << c.what;
      EXPECT_EQ(cut_scene_origin.x, kX) << c.what;
      EXPECT_EQ(cut_scene_origin.y, 0) << c.what;
      EXPECT_EQ(cut_scene_origin.z, kZ) << c.what;
      EXPECT_EQ(cut_scene_origin.angle, 0x3000) << c.what;
    }
    if (c.outcome != kNothing && !transformed) {
      EXPECT_EQ(items[n].pose.yaw, kEast) << c.what;
    }
  }
}

}   // namespace
