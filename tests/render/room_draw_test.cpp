// Rooms drawn through portals, items through their object types' draw
// routines, and the player's body along its bone hierarchy, in writer-made
// levels drawn into a test screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "kernel/world/camera.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "render/draw_list.h"
#include "render/frame_present.h"
#include "render/game_frame.h"
#include "render/geometry/matrix.h"
#include "render/geometry/room_list.h"
#include "render/geometry/view_window.h"
#include "render/item_draw.h"
#include "render/room_draw.h"
#include "tests/level/level_fixture.h"
#include "tests/support/render_fixture.h"

namespace {

using level_writer::LevelPlan;

constexpr int32_t kRoomWidth = 4;   // sectors, the outer ring walls
constexpr int16_t kItemObject = 7;

// A cube of half size h in one flat colour, faces wound to face outwards,
// appended to the plan's mesh words; mesh pointer `pointer` is aimed at it.
void SetColouredCube(LevelPlan& plan, size_t pointer, int16_t h, uint8_t colour) {
  ObjectMeshBuilder m;
  const int16_t l = int16_t(-h);
  const int16_t faces[6][4][3] = {
      {{l, l, h}, {h, l, h}, {h, l, l}, {l, l, l}}, {{l, h, l}, {h, h, l}, {h, h, h}, {l, h, h}},
      {{l, l, l}, {h, l, l}, {h, h, l}, {l, h, l}}, {{h, l, h}, {l, l, h}, {l, h, h}, {h, h, h}},
      {{l, l, h}, {l, l, l}, {l, h, l}, {l, h, h}}, {{h, l, l}, {h, l, h}, {h, h, h}, {h, h, l}},
  };
  for (const auto& f : faces) {
    int16_t idx[4];
    for (int i = 0; i < 4; ++i) {
      idx[i] = int16_t(m.AddVertex(f[i][0], f[i][1], f[i][2]));
      m.shades.push_back(4096);
    }
    m.AddFlatQuad(idx[0], idx[1], idx[2], idx[3], colour);
  }
  plan.mesh_pointers[pointer] = int32_t(plan.mesh_words.size() * 2);
  const std::vector<int16_t> words = m.Words();
  plan.mesh_words.insert(plan.mesh_words.end(), words.begin(), words.end());
}

struct Rect {
  int32_t left, top, right, bottom;
};

// Room 0 at the origin and room 1 two sectors further along x, joined by a
// doorway at sector row 1 (world z 1024..2048, the rooms' full 1024 height). Room 1
// has a wide wall at its far end, textured on both sides; room 0 is empty
// but for the player (item 0), whose one-mesh model has no body to draw.
LevelPlan DoorwayLevel(bool stand_in_player = true) {
  LevelPlan plan;
  plan.AddRoom(0, 0, kRoomWidth, kRoomWidth, 0, -1024);
  plan.AddRoom(2048, 0, kRoomWidth, kRoomWidth, 0, -1024);
  plan.AddDoorway(0, 1, 1);
  plan.AddBoxesUnderWalkableSectors();
  if (stand_in_player) {
    plan.AddModel(kObjPlayer, 1, 1);
    plan.AddItem(kObjPlayer, 0, 1536, 0, 2560);
  }
  const int16_t texture = plan.AddObjectTexture(0);
  // Room mesh: 4 vertices (x, y, z, shade), two quads (both windings), no
  // triangles, no sprites.
  plan.rooms[1].mesh = {4, 3072, -2048, 0, 4096, 3072, -2048, 4096,    4096, 3072, 0, 4096, 4096,    3072, 0,
                        0, 4096, 2,     0, 1,    2,    3,     texture, 3,    2,    1, 0,    texture, 0,    0};
  return plan;
}

class RoomDrawTest : public LevelTest {
 protected:
  TestScreen screen_{320, 200, 0};

  void LoadAndUse(const LevelPlan& plan) {
    ASSERT_EQ(Load(plan), 1) << message_buffer;
    UseScreen(screen_);
    InstallIdentityShades();
    TimerAddEvent(60, TimerTick);   // the frame present waits on the tick
  }
  // Camera in the middle of room 0's inner sectors, at mid height.
  void LookFromRoom0(int32_t to_x, int32_t to_z) {
    SetViewLookAt(1536, -512, 1536, to_x, -512, to_z, 0);
    camera_state.pos = {1536, -512, 1536, 0};
  }
  void DrawRooms() {
    screen_.Fill(0);
    S_ResetDrawList();
    DrawVisibleRooms(0);
    S_FlushDrawList();
  }
  std::vector<std::pair<int32_t, int32_t>> Painted(uint8_t colour = 0) const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t y = 0; y < screen_.height; ++y)
      for (int32_t x = 0; x < screen_.width; ++x) {
        const uint8_t p = screen_.At(x, y);
        if (colour ? p == colour : p != 0) out.emplace_back(x, y);
      }
    return out;
  }
  void CheckHash(const std::string& name, uint64_t expected) {
    const uint64_t hash = FrameHash(screen_);
    if (hash != expected) {
      const std::string path = SaveFramePng(screen_, "rooms_" + name);
      ADD_FAILURE() << name << ": frame hash 0x" << std::hex << hash << " expected 0x" << expected
                    << "; frame written to " << path;
    }
  }
};

TEST_F(RoomDrawTest, FarRoomIsDrawnOnlyThroughTheDoorwaysRectangle) {
  LoadAndUse(DoorwayLevel());
  LookFromRoom0(5000, 1536);
  DrawRooms();
  ASSERT_EQ(room_list_count, 2);
  EXPECT_EQ(room_list[1], 1);
  // The clip rectangle is left at the last room's bounds: the doorway's.
  const Rect door{clip_left, clip_top, clip_right, clip_bottom};
  EXPECT_GT(door.left, 0);
  EXPECT_LT(door.right, window_max_x);
  EXPECT_GT(door.top, 0);
  EXPECT_LT(door.bottom, window_max_y);
  const auto painted = Painted();
  ASSERT_GT(painted.size(), 100u);
  for (const auto& [x, y] : painted) {
    ASSERT_TRUE(x >= door.left && x <= door.right && y >= door.top && y <= door.bottom)
        << "pixel " << x << "," << y << " outside the doorway";
  }
  // The same wall drawn over the whole window reaches beyond the doorway,
  // so the rectangle is what kept it in.
  screen_.Fill(0);
  S_ResetDrawList();
  room_list[0] = 1;
  room_list_count = 1;
  MatrixTopToBase();
  DrawCutsceneFrame();
  const auto whole = Painted();
  EXPECT_GT(whole.size(), painted.size());
  // Every room's bounds are the empty box again and none is marked.
  for (int32_t r = 0; r < room_count; ++r) {
    EXPECT_EQ(rooms[r].bound_left, window_max_x);
    EXPECT_EQ(rooms[r].bound_right, 0);
    EXPECT_EQ(rooms[r].in_draw_list, 0);
  }
}

struct ViewCase {
  const char* name;
  int32_t to_x, to_z;   // the camera looks from room 0's middle toward here
  int32_t rooms_listed;
};

class RoomVisibilityTest : public RoomDrawTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(RoomVisibilityTest, RoomsOutOfViewAreNeitherListedNorDrawn) {
  const ViewCase& c = GetParam();
  LoadAndUse(DoorwayLevel());
  LookFromRoom0(c.to_x, c.to_z);
  DrawRooms();
  EXPECT_EQ(room_list_count, c.rooms_listed);
  if (c.rooms_listed == 1) {
    EXPECT_TRUE(Painted().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Views, RoomVisibilityTest,
                         ::testing::Values(ViewCase{"toward_the_door", 5000, 1536, 2},
                                           ViewCase{"away_from_the_door", -5000, 1536, 1},
                                           ViewCase{"sideways", 1536, 9000, 1}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(RoomDrawTest, PortalFacingAwayHidesTheRoomBehindIt) {
  LevelPlan plan = DoorwayLevel();
  // Turn room 0's opening round: the camera now sees its back.
  plan.rooms[0].portals[0].normal_x = 1;
  LoadAndUse(plan);
  LookFromRoom0(5000, 1536);
  DrawRooms();
  EXPECT_EQ(room_list_count, 1);
  EXPECT_TRUE(Painted().empty());
}

TEST_F(RoomDrawTest, DoorCrossingTheCameraPlaneOpensTheWholeWindow) {
  LoadAndUse(DoorwayLevel());
  // The camera stands just short of the doorway looking along it: two corners
  // lie behind it, two ahead; the crossing edges run along the floor and the
  // ceiling on one side of the camera.
  SetViewLookAt(3000, -512, 1536, 3000, -512, 9000, 0);
  DrawRooms();
  ASSERT_EQ(room_list_count, 2);
  EXPECT_EQ(clip_top, 0);
  EXPECT_EQ(clip_bottom, window_max_y);
  EXPECT_TRUE((clip_left == 0) != (clip_right == window_max_x)) << clip_left << ".." << clip_right;
}

TEST_F(RoomDrawTest, CameraOnTheDoorwaysPlaneShowsTheRoomBeyond) {
  LoadAndUse(DoorwayLevel());
  // The eye stands in the doorway's plane, looking along it: room 0 lies to
  // its left, room 1 (with its wall) to its right.
  SetViewLookAt(3072, -512, 1536, 3072, -512, 9000, 0);
  DrawRooms();
  ASSERT_EQ(room_list_count, 2);
  EXPECT_EQ(room_list[1], 1);
  const auto painted = Painted();
  ASSERT_GT(painted.size(), 100u);
  for (const auto& [x, y] : painted) EXPECT_GE(x, window_max_x / 2 - 1) << "room 1's wall at " << x << "," << y;
}

// An n x n grid of small rooms, each open on all four sides into its
// neighbours through openings as wide and tall as the room.
LevelPlan GridLevel(int32_t n) {
  constexpr int32_t kSide = 2048;
  LevelPlan plan;
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) plan.AddRoom(i * kSide, j * kSide, 2, 2, 0, -2048, false);
  auto opening = [](int16_t to, int32_t x0, int32_t z0, int32_t x1, int32_t z1, int16_t nx, int16_t nz) {
    Portal p{};
    p.adjoining_room = to;
    p.normal_x = nx;
    p.normal_z = nz;
    const int32_t c[4][3] = {{x0, 0, z0}, {x1, 0, z1}, {x1, -2048, z1}, {x0, -2048, z0}};
    for (int k = 0; k < 4; ++k) p.corners[k] = {int16_t(c[k][0]), int16_t(c[k][1]), int16_t(c[k][2])};
    return p;
  };
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      auto& portals = plan.rooms[size_t(j * n + i)].portals;
      if (i + 1 < n) portals.push_back(opening(int16_t(j * n + i + 1), kSide, 0, kSide, kSide, -1, 0));
      if (i > 0) portals.push_back(opening(int16_t(j * n + i - 1), 0, 0, 0, kSide, 1, 0));
      if (j + 1 < n) portals.push_back(opening(int16_t((j + 1) * n + i), 0, kSide, kSide, kSide, 0, -1));
      if (j > 0) portals.push_back(opening(int16_t((j - 1) * n + i), 0, 0, kSide, 0, 0, 1));
    }
  plan.AddBoxesUnderWalkableSectors();
  return plan;
}

TEST_F(RoomDrawTest, PortalGridsDrawEveryRoomInView) {
  for (int32_t n : {7, 8}) {
    ASSERT_EQ(Load(GridLevel(n), 20), 1) << message_buffer;
    UseScreen(screen_);
    // From the middle of the corner room, looking along the diagonal: every
    // room whose middle lies well inside the 80-degree view is seen.
    SetViewLookAt(1024, -1024, 1024, 1024 + 1000, -1024, 1024 + 1000, 0);
    DrawRooms();
    std::set<int32_t> listed(room_list, room_list + room_list_count);
    int32_t expected = 0;
    for (int32_t r = 0; r < n * n; ++r) {
      const double dx = rooms[r].x + 1024 - 1024, dz = rooms[r].z + 1024 - 1024;
      if (r != 0 && std::atan2(std::abs(dx - dz), dx + dz) > 0.5) continue;   // 28 degrees off the diagonal
      ++expected;
      EXPECT_TRUE(listed.count(r)) << n << "x" << n << ": room " << r << " is in view";
    }
    EXPECT_GE(expected, n * 2) << n;
    EXPECT_EQ(matrix_top, &matrix_stack[0]);
  }
}

TEST_F(RoomDrawTest, CircleOfPortalsFacingTheCameraEnds) {
  LevelPlan plan = DoorwayLevel();
  // Damaged data: room 1's opening back into room 0 also faces the camera,
  // so each room would lead to the other without end.
  plan.rooms[1].portals[0].normal_x = -1;
  LoadAndUse(plan);
  LookFromRoom0(5000, 1536);
  DrawRooms();
  EXPECT_EQ(room_list_count, 2);
  EXPECT_EQ(matrix_top, &matrix_stack[0]);
}

TEST_F(RoomDrawTest, PortalToARoomOutsideTheLevelIsIgnored) {
  LoadAndUse(DoorwayLevel());
  rooms[0].portals[0].adjoining_room = 400;
  LookFromRoom0(5000, 1536);
  DrawRooms();
  EXPECT_EQ(room_list_count, 1);
}

// ---- Items ----

struct ItemCase {
  const char* name;
  void (*draw)(Item*);
  ItemStatus status;
  bool drawn;
};

class ItemDrawTest : public RoomDrawTest, public ::testing::WithParamInterface<ItemCase> {};

// A one-mesh model standing in room 1, in view through the doorway.
LevelPlan ItemLevel(int16_t key_frames = 1, int16_t interval = 1) {
  LevelPlan plan = DoorwayLevel();
  plan.rooms[1].mesh = {0, 0, 0, 0};
  const size_t first_pointer = plan.mesh_pointers.size();
  const int16_t anim = plan.AddModel(kItemObject, 1, key_frames);
  SetColouredCube(plan, first_pointer, 128, 90);
  plan.anims[size_t(anim)].interval = interval;
  plan.anims[size_t(anim)].last_frame = int16_t(key_frames * interval - 1);
  plan.AddItem(kItemObject, 1, 4096, -512, 1536);
  return plan;
}

TEST_P(ItemDrawTest, ItemsAreDrawnByTheirTypesRoutineUnlessInvisible) {
  const ItemCase& c = GetParam();
  LoadAndUse(ItemLevel());
  ASSERT_EQ(rooms[1].first_item, 1);
  object_types[kItemObject].draw = c.draw;
  SetItemStatus(&items[1], c.status);
  LookFromRoom0(5000, 1536);
  DrawRooms();
  EXPECT_EQ(!Painted().empty(), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Items, ItemDrawTest,
                         ::testing::Values(ItemCase{"model", DrawItemModel, kItemActive, true},
                                           ItemCase{"model_inactive", DrawItemModel, kItemInactive, true},
                                           ItemCase{"model_invisible", DrawItemModel, kItemInvisible, false},
                                           ItemCase{"nothing", DrawNothing, kItemActive, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(RoomDrawTest, ItemBetweenKeyFramesIsDrawnBlended) {
  // Three key frames two game frames apart; each key frame turns the cube a
  // little further about z.
  LoadAndUse(ItemLevel(3, 2));
  LookFromRoom0(5000, 1536);
  std::vector<uint64_t> hashes;
  for (int16_t frame : {0, 1, 2}) {
    items[1].frame = frame;
    DrawRooms();
    ASSERT_FALSE(Painted().empty());
    hashes.push_back(FrameHash(screen_));
  }
  EXPECT_NE(hashes[1], hashes[0]);
  EXPECT_NE(hashes[1], hashes[2]);
  EXPECT_EQ(matrix_top, &matrix_stack[0]);
}

TEST_F(RoomDrawTest, MeshWithItsBitClearIsSkippedButItsChildrenFollow) {
  LevelPlan plan = DoorwayLevel();
  plan.rooms[1].mesh = {0, 0, 0, 0};
  const size_t first_pointer = plan.mesh_pointers.size();
  plan.AddModel(kItemObject, 2, 1);
  SetColouredCube(plan, first_pointer, 128, 90);
  SetColouredCube(plan, first_pointer + 1, 128, 91);
  // The child sits 300 units to the side of its parent.
  plan.bones[0] = 0;
  plan.bones[1] = 0;
  plan.bones[2] = 0;
  plan.bones[3] = 300;
  plan.AddItem(kItemObject, 1, 4096, -512, 1536);
  LoadAndUse(plan);
  LookFromRoom0(5000, 1536);
  DrawRooms();
  const uint64_t both = FrameHash(screen_);
  const size_t both_pixels = Painted().size();
  items[1].mesh_bits = 0x2;   // the parent is not drawn
  DrawRooms();
  const size_t child_pixels = Painted().size();
  EXPECT_GT(child_pixels, 0u);
  EXPECT_LT(child_pixels, both_pixels);
  items[1].mesh_bits = 0x1;
  DrawRooms();
  EXPECT_GT(Painted().size(), 0u);
  EXPECT_NE(FrameHash(screen_), both);
}

TEST_F(RoomDrawTest, DoorwaySceneFramesMatchTheirRecordedHashes) {
  LoadAndUse(DoorwayLevel());
  LookFromRoom0(5000, 1536);
  DrawRooms();
  CheckHash("doorway", 0xaa1e5bc378b3ba85ull);
  // The item half-way between key frames 1 and 2, before the wall.
  LevelPlan plan = ItemLevel(3, 2);
  plan.rooms[1].mesh = DoorwayLevel().rooms[1].mesh;
  LoadAndUse(plan);
  items[1].frame = 3;
  items[1].pose.yaw = 3000;
  LookFromRoom0(5000, 1700);
  DrawRooms();
  CheckHash("item_blended", 0x43af5b8afd3cdcaaull);
}

// ---- The player ----

// Colour of body mesh k: one per mesh, so a test can find each part.
uint8_t BodyColour(int32_t k) { return uint8_t(40 + k); }

LevelPlan PlayerLevel() {
  LevelPlan plan = DoorwayLevel(false);
  plan.rooms[1].mesh = {0, 0, 0, 0};
  const size_t first_pointer = plan.mesh_pointers.size();
  plan.AddModel(kObjPlayer, 15, 1);
  for (int32_t k = 0; k < 15; ++k) SetColouredCube(plan, first_pointer + size_t(k), 100, BodyColour(k));
  // Half-size cubes would overlap: spread the parts apart instead.
  const int32_t offsets[14][3] = {
      {-150, 300, 0}, {0, 300, 0},  {0, 300, 0},    // left leg from the hips
      {150, 300, 0},  {0, 300, 0},  {0, 300, 0},    // right leg
      {0, -300, 0},                                 // torso
      {-350, 0, 0},   {-300, 0, 0}, {-300, 0, 0},   // right arm
      {350, 0, 0},    {300, 0, 0},  {300, 0, 0},    // left arm
      {0, -350, 0},                                 // head
  };
  for (int b = 0; b < 14; ++b)
    for (int i = 0; i < 3; ++i) plan.bones[size_t(b) * 4 + 1 + size_t(i)] = offsets[b][i];
  plan.AddItem(kObjPlayer, 1, 4096 + 1024, -1024, 1536);
  return plan;
}

class PlayerDrawTest : public RoomDrawTest {
 protected:
  void SetUp() override {
    RoomDrawTest::SetUp();
    screen_ = TestScreen(320, 200, 0);
    LoadAndUse(PlayerLevel());
    player_item = &items[0];
    player_item->pose.yaw = 16384;   // side on to the camera
    player.hit_direction = -1;
    // A far camera sees the whole body through the doorway.
    SetViewLookAt(1200, -1024, 1536, 9000, -1024, 1536, 0);
  }
  std::vector<std::set<std::pair<int32_t, int32_t>>> Parts() {
    DrawRooms();
    std::vector<std::set<std::pair<int32_t, int32_t>>> parts(15);
    for (int32_t k = 0; k < 15; ++k) {
      const auto px = Painted(BodyColour(k));
      parts[size_t(k)] = {px.begin(), px.end()};
    }
    return parts;
  }
};

TEST_F(PlayerDrawTest, EveryBodyPartIsDrawnOnce) {
  const auto parts = Parts();
  if (std::any_of(parts.begin(), parts.end(), [](const auto& p) { return p.empty(); }))
    SaveFramePng(screen_, "player_parts");
  for (int32_t k = 0; k < 15; ++k) EXPECT_FALSE(parts[size_t(k)].empty()) << "mesh " << k;
  EXPECT_EQ(matrix_top, &matrix_stack[0]);
}

TEST_F(PlayerDrawTest, TorsoTurnCarriesHeadAndArmsButNotHipsAndLegs) {
  const auto rest = Parts();
  player.torso_roll = 6000;
  const auto turned = Parts();
  for (int32_t k : {0, 1, 2, 3, 4, 5, 6}) EXPECT_EQ(turned[size_t(k)], rest[size_t(k)]) << "mesh " << k;
  for (int32_t k : {7, 8, 9, 10, 11, 12, 13, 14}) EXPECT_NE(turned[size_t(k)], rest[size_t(k)]) << "mesh " << k;
}

TEST_F(PlayerDrawTest, TurnedBodyMatchesItsRecordedHash) {
  player.torso_yaw = 2000;
  player.torso_roll = 3000;
  player.head_pitch = -4000;
  Parts();
  CheckHash("player_turned", 0x80bb9f9143a95f89ull);
}

TEST_F(PlayerDrawTest, HeadTurnMovesOnlyTheHead) {
  const auto rest = Parts();
  player.head_roll = 6000;
  const auto turned = Parts();
  for (int32_t k = 0; k < 14; ++k) EXPECT_EQ(turned[size_t(k)], rest[size_t(k)]) << "mesh " << k;
  EXPECT_NE(turned[14], rest[14]);
}

TEST_F(PlayerDrawTest, PlayerModelIsDrawnOverTheWholeWindowAndTheClipComesBack) {
  clip_left = 10;
  clip_top = 20;
  clip_right = 30;
  clip_bottom = 40;
  MatrixTopToBase();
  S_ResetDrawList();
  screen_.Fill(0);
  DrawPlayerModel(player_item);
  EXPECT_EQ(clip_left, 10);
  EXPECT_EQ(clip_bottom, 40);
  S_FlushDrawList();
  const auto px = Painted();
  ASSERT_FALSE(px.empty());
  EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](auto p) { return p.first > 30 || p.second > 40; }));
  EXPECT_EQ(matrix_top, &matrix_stack[0]);
}

TEST_F(RoomDrawTest, GameFrameDrawsTheCamerasRoomsAndReportsTheFrameTicks) {
  LoadAndUse(DoorwayLevel());
  LookFromRoom0(5000, 1536);
  screen_.Fill(0);
  // The first frame is ready at once and waits for two ticks; one drawn
  // after a stall of five ticks is shown at once and reports them.
  EXPECT_EQ(DrawGameFrame(0), 2);
  HeadlessAdvance(5 * kNsPerTick + kNsPerTick / 2);
  EXPECT_EQ(DrawGameFrame(0), 5);
  EXPECT_EQ(frame_ticks, 5);
  EXPECT_EQ(room_list_count, 2);
  EXPECT_FALSE(Painted().empty());
}

}   // namespace
