#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/game/cutscene.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/program_start.h"
#include "kernel/world/camera.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/system.h"
#include "platform/cd_audio.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/machine/machine.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "render/display.h"
#include "render/geometry/matrix.h"
#include "render/geometry/room_list.h"
#include "render/geometry/view_window.h"
#include "tests/support/cutscene_kit.h"
#include "tests/support/level_writer.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/png_writer.h"

namespace {

constexpr int32_t kKeys = 10;
constexpr int16_t kActor78Item = 1, kActor80Item = 2;

// What the screen showed while the scene ran, by the key the view came from.
struct Watch {
  std::array<FixedMatrix, kKeys> views{};
  std::array<bool, kKeys> seen{};
  bool sound_on_during = false;
};
Watch watch;

class CutSceneTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    S_SetupSystem();   // screen, keyboard and the 60 Hz tick
    started_ns_ = MachineNowNs();   // start-up takes time of its own
    ASSERT_TRUE(game_pool_allocate());
    sound_enabled = 1;
    display_high_res = -1;   // as the program leaves it: the level sets its mode
    watch = Watch{};
  }
  void Write(int32_t level, int32_t keys = kKeys) {
    level_writer::WriteLevelFile(dir_.path(), level,
                                 cutscene_kit::CutSceneLevel(10 * 1024, 10 * 1024, cutscene_kit::CircleKeys(keys)));
  }
  // While frames are presented: the view each key gave and the sound flag.
  static void WatchTheScreen() {
    tick_hook = [] {
      const int32_t shown = cut_scene_frame - 1;
      if (shown >= 0 && shown < kKeys && !watch.seen[size_t(shown)]) {
        watch.views[size_t(shown)] = view_matrix;
        watch.seen[size_t(shown)] = true;
      }
      watch.sound_on_during = watch.sound_on_during || sound_enabled != 0;
    };
  }
  // The view SetViewLookAt makes from the key placed by hand.
  static FixedMatrix ExpectedView(int32_t eye_x, int32_t eye_y, int32_t eye_z, int32_t to_x, int32_t to_y, int32_t to_z,
                                  int16_t roll) {
    SetViewLookAt(eye_x, eye_y, eye_z, to_x, to_y, to_z, roll);
    return view_matrix;
  }
  int64_t started_ns_ = 0;
};

TEST_F(CutSceneTest, ASceneFromTheRequestLoopFollowsItsKeysToTheLastAndEnds) {
  Write(19);
  WatchTheScreen();
  const int32_t music_ends = music_requests.end_calls;
  EXPECT_EQ(DispatchRequest(kRequestCutScene | 19), kRequestLevelComplete | 19);

  // Scene 19 takes its origin from actor 77 and turns the keys a quarter:
  // a key's (x, z) lands at origin + (z, -x).
  const int32_t ox = 10 * 1024 - 5 * 1024 + cutscene_kit::kActorX;   // the room's corner + the actor's place
  const int32_t oz = 10 * 1024 - 5 * 1024 + cutscene_kit::kActorZ;
  const int32_t oy = cutscene_kit::kFloorY;
  EXPECT_EQ(camera_state.pos.x, ox);
  EXPECT_EQ(camera_state.pos.z, oz);
  EXPECT_EQ(camera_state.target_angle, 16384);
  const std::vector<CutSceneFrame> keys = cutscene_kit::CircleKeys(kKeys);
  for (int32_t k : {1, 4, 8}) {
    ASSERT_TRUE(watch.seen[size_t(k)]) << k;
    const CutSceneFrame& f = keys[size_t(k)];
    const FixedMatrix expected = ExpectedView(ox + f.camera_z, oy + f.camera_y, oz - f.camera_x, ox + f.target_z,
                                              oy + f.target_y, oz - f.target_x, f.roll);
    EXPECT_EQ(std::memcmp(&watch.views[size_t(k)], &expected, sizeof expected), 0) << "key " << k;
  }
  // It ran every key once, one logic frame per two ticks.
  EXPECT_EQ(cut_scene_frame, kKeys);
  EXPECT_GE(MachineNowNs() - started_ns_, (kKeys - 2) * 2 * kNsPerTick);
  EXPECT_LE(MachineNowNs() - started_ns_, (kKeys + 2) * 2 * kNsPerTick);
  // The actors played: 78 stands at the origin turned with the scene, 80
  // went round its four-frame animation.
  EXPECT_EQ(items[kActor78Item].pose.x, ox);
  EXPECT_EQ(items[kActor78Item].pose.yaw, 16384);
  EXPECT_EQ(items[kActor80Item].frame, kKeys % cutscene_kit::kActorFrames);
  // Its music was started and ended; sound effects were silent, and are back.
  EXPECT_EQ(music_requests.last_track, 22);
  EXPECT_EQ(music_requests.end_calls, music_ends + 1);
  EXPECT_FALSE(watch.sound_on_during);
  EXPECT_EQ(sound_enabled, 1);
  // The last picture stays as the dimming background of what follows.
  EXPECT_EQ(level_finished, 1);
  EXPECT_EQ(background_fade_target, 24 << 16);
}

TEST_F(CutSceneTest, TheInventoryKeySkipsTheScene) {
  Write(19, 100);
  HeadlessKeyDown(kScanEsc, started_ns_ + 20 * kNsPerTick);
  EXPECT_EQ(PlayCutScene(19), kRequestLevelComplete | 19);
  EXPECT_GT(cut_scene_frame, 5);
  EXPECT_LT(cut_scene_frame, 14);
  EXPECT_LT(MachineNowNs() - started_ns_, 30 * kNsPerTick);
}

TEST_F(CutSceneTest, ASceneThatCannotBePreparedAsksForLevel2) {
  std::vector<uint8_t> bytes = level_writer::WriteLevel(cutscene_kit::CutSceneLevel(0, 0, cutscene_kit::CircleKeys(4)));
  bytes.resize(bytes.size() / 2);
  level_writer::WriteLevelBytes(dir_.path(), 17, bytes);
  EXPECT_EQ(PlayCutScene(17), 2);
}

TEST_F(CutSceneTest, EachSceneSetsItsOriginAngleMusicFlipAndMeshes) {
  const struct {
    int32_t level;
    bool table_origin;
    int32_t x, z;
    int16_t angle;
    int32_t music;
    int32_t flipped;
    bool meshes_swapped;
  } cases[] = {
      {16, true, 36668, 63180, -23312, 23, 0, false},
      {17, true, 51962, 53760, 16380, 25, 0, true},
      {18, false, 0, 0, 16384, 24, 1, false},
      {19, false, 0, 0, 16384, 22, 0, true},
  };
  for (const auto& c : cases) {
    AllModulesToProgramStart();
    S_SetupSystem();
    ASSERT_TRUE(game_pool_allocate());
    Write(c.level, 4);
    // The inventory key is down from the start: the scene ends at once.
    HeadlessKeyDown(kScanEsc, 0);
    HeadlessAdvance(kNsPerTick);
    EXPECT_EQ(PlayCutScene(c.level), kRequestLevelComplete | c.level);
    EXPECT_EQ(cut_scene_frame, 0) << c.level;
    const Item& actor = items[cutscene_kit::kOriginActorItem];
    EXPECT_EQ(camera_state.pos.x, c.table_origin ? c.x : actor.pose.x) << c.level;
    EXPECT_EQ(camera_state.pos.z, c.table_origin ? c.z : actor.pose.z) << c.level;
    EXPECT_EQ(camera_state.pos.y, actor.pose.y) << c.level;
    EXPECT_EQ(camera_state.target_angle, c.angle) << c.level;
    EXPECT_EQ(music_requests.last_track, c.music) << c.level;
    EXPECT_EQ(rooms_flipped, c.flipped) << c.level;
    // Actor 77 shows object 1's meshes 1 and 4 in scenes 17 and 19.
    const int32_t own = object_types[kObjCutSceneOrigin].first_mesh, other = object_types[kObjPistolAnims].first_mesh;
    // Object 1's meshes lie before the actor's: a swapped mesh points back.
    const bool swapped = mesh_pointers[own + 1] < mesh_pointers[own] && mesh_pointers[own + 4] < mesh_pointers[own] &&
                         mesh_pointers[other + 1] > mesh_pointers[other + 2];
    EXPECT_EQ(swapped, c.meshes_swapped) << c.level;
  }
}

TEST_F(CutSceneTest, LogicFramesFollowTheTicksWithoutALimit) {
  Write(19, 200);
  ASSERT_EQ(PrepareLevel(19), 1) << message_buffer;
  const struct {
    int32_t owed;   // accumulator before, 16.16
    int32_t ticks;
    int32_t frames;
  } cases[] = {{0, 25, 13}, {-0x10000, 25, 12}, {-0x10000, 2, 1}, {-0x18000, 2, 0}, {-0x10000, 1, 0}};
  for (const auto& c : cases) {
    cutscene_accumulator = c.owed;
    cut_scene_frame = 0;
    EXPECT_EQ(RunCutSceneFrames(c.ticks), 0);
    EXPECT_EQ(cut_scene_frame, c.frames) << c.owed << " " << c.ticks;
  }
  // The scene is over when the frame after the last key is reached.
  cutscene_accumulator = 0;
  cut_scene_frame = 195;
  EXPECT_EQ(RunCutSceneFrames(20), 1);
  EXPECT_EQ(cut_scene_frame, 200);
}

TEST_F(CutSceneTest, ALevelWithoutKeysEndsAtOnceAndHoldsTheInLevelCamera) {
  Write(18, 0);
  title_level_in_memory = 1;
  EXPECT_EQ(PlayCutScene(18), kRequestLevelComplete | 18);
  EXPECT_EQ(cut_scene_frame, 1);
  EXPECT_EQ(title_level_in_memory, 0);   // the scene's level replaced it
  camera_state.pos = {1, 2, 3, 0};
  for (int i = 0; i < 3; ++i) CutSceneCameraInLevel();
  EXPECT_EQ(camera_state.pos.x, 1);
  EXPECT_EQ(camera_state.pos.z, 3);
}

TEST_F(CutSceneTest, OnlyRoomsThatAreNoFlippedFormAreListed) {
  level_writer::LevelPlan plan = cutscene_kit::CutSceneLevel(10 * 1024, 10 * 1024, cutscene_kit::CircleKeys(4));
  const int16_t third = plan.AddRoom(30 * 1024, 0, 4, 4, 0, -2048);
  const int16_t fourth = plan.AddRoom(40 * 1024, 0, 4, 4, 0, -2048);
  plan.rooms[size_t(third)].flipped_room = fourth;
  level_writer::WriteLevelFile(dir_.path(), 18, plan);
  ASSERT_EQ(PrepareLevel(18), 1) << message_buffer;
  CollectCutSceneRooms();
  ASSERT_EQ(room_list_count, 2);
  EXPECT_EQ(room_list[0], 0);
  EXPECT_EQ(room_list[1], third);
  for (int32_t r = 0; r < room_count; ++r) EXPECT_EQ(rooms[r].in_draw_list, 0) << r;
}

TEST_F(CutSceneTest, TheInLevelCameraHoldsItsLastKey) {
  // A normal level with a player, whose keys a pickup would play.
  level_writer::LevelPlan plan = cutscene_kit::CutSceneLevel(10 * 1024, 10 * 1024, cutscene_kit::CircleKeys(4));
  plan.AddModel(kObjPlayer, 2, 2, 2);
  plan.AddItemOnSector(kObjPlayer, 0, 2, 2);
  level_writer::WriteLevelFile(dir_.path(), 3, plan);
  ASSERT_EQ(PrepareLevel(3), 1) << message_buffer;
  cut_scene_origin = CutSceneOrigin{10 * 1024, -256, 10 * 1024, 16384};
  cut_scene_frame = 1;
  camera_state.pos.room = 0;
  for (int i = 0; i < 4; ++i) CutSceneCameraInLevel();
  EXPECT_EQ(cut_scene_frame, 3);
  const CutSceneFrame f = cutscene_kit::CircleKeys(4)[3];
  EXPECT_EQ(camera_state.pos.x, 10 * 1024 + f.camera_z);
  EXPECT_EQ(camera_state.pos.y, -256 + f.camera_y);
  EXPECT_EQ(camera_state.pos.z, 10 * 1024 - f.camera_x);
  EXPECT_EQ(camera_state.target.x, 10 * 1024 + f.target_z);
  EXPECT_EQ(camera_state.target.z, 10 * 1024 - f.target_x);
  EXPECT_EQ(camera_state.pos.room, 0);
  const FixedMatrix expected = ExpectedView(10 * 1024 + f.camera_z, -256 + f.camera_y, 10 * 1024 - f.camera_x,
                                            10 * 1024 + f.target_z, -256 + f.target_y, 10 * 1024 - f.target_x, f.roll);
  CutSceneCameraInLevel();
  EXPECT_EQ(std::memcmp(&view_matrix, &expected, sizeof expected), 0);
}

TEST_F(CutSceneTest, ACutSceneFrameMatchesItsRecordedHash) {
  Write(19);
  EXPECT_EQ(PlayCutScene(19), kRequestLevelComplete | 19);
  // The screen keeps the last frame drawn: the room's floor and the actors.
  const int32_t w = game_surface.width, h = game_surface.height;
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 200);
  uint64_t fnv = 1469598103934665603ull;
  for (int32_t i = 0; i < w * h; ++i) {
    fnv ^= game_surface.buffer[i];
    fnv *= 1099511628211ull;
  }
  constexpr uint64_t kExpected = 0xf9b0d796bfc0a6faull;
  if (fnv != kExpected) {
    uint8_t palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = uint8_t(level_palette[i] * 4);
    const std::string path = ::testing::TempDir() + "cutscene_19.png";
    WritePalettePng(path, game_surface.buffer, w, h, palette);
    ADD_FAILURE() << "frame hash 0x" << std::hex << fnv << " expected 0x" << kExpected << "; frame written to " << path;
  }
}

}   // namespace
