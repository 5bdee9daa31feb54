// Level 1 of the sample world as a player sees it: the pool seen from the
// hall above it and the hall from under its water, every face of the rooms
// modelled once, and the front end (the rings' items, the font of the
// captions and the statistics) in every level the game plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "accel/accel.h"
#include "accel/accel_textures.h"
#include "frontend/inventory.h"
#include "frontend/text.h"
#include "kernel/game/camera.h"
#include "kernel/game/cutscene.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/program_start.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/system.h"
#include "platform/machine/board.h"
#include "platform/machine/timer_service.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/geometry/projection.h"
#include "render/geometry/room_list.h"
#include "render/geometry/view_window.h"
#include "render/geometry/water.h"
#include "render/meters.h"
#include "render/room_draw.h"
#include "tests/sample_world/sample_world_fixture.h"
#include "tests/support/accel_scene.h"
#include "tests/support/level_writer.h"
#include "tests/support/render_fixture.h"
#include "tests/support/title_kit.h"
#include "tools/sample_world/sample_world.h"

namespace {

// The pool hall (room 2) and the pool below it (room 3): the opening
// between them is sectors 2..4 by 2..4 of the hall, at height 0.
constexpr int16_t kFontGlyphs = 110;   // the font's sprites
constexpr int16_t kCourtRoom = 1, kPoolHallRoom = 2, kPoolRoom = 3;
constexpr int32_t kPoolHallX = 10240;
constexpr int32_t kCeiling = -3072;   // of the hall and the pool hall
constexpr int32_t kOpeningMidX = kPoolHallX + 3 * 1024 + 512, kOpeningMidZ = 3 * 1024 + 512;

class LevelOneTest : public SampleWorldFixture {
 protected:
  // Draws the rooms seen from `eye` in `room` toward `target`; the share of
  // the screen (or of its part x0..x1, y0..y1, in shares of its size) left
  // black.
  double BlackShare(int16_t room, std::array<int32_t, 3> eye, std::array<int32_t, 3> target,
                    std::array<double, 4> part = {0, 1, 0, 1}) {
    Draw(room, eye, target);
    int32_t black = 0, all = 0;
    for (int32_t y = int32_t(part[2] * screen_.height); y < int32_t(part[3] * screen_.height); ++y)
      for (int32_t x = int32_t(part[0] * screen_.width); x < int32_t(part[1] * screen_.width); ++x, ++all)
        black += screen_.At(x, y) == 0;
    return double(black) / double(all);
  }
  // Draws the rooms seen from `eye` in `room` toward `target`.
  void Draw(int16_t room, std::array<int32_t, 3> eye, std::array<int32_t, 3> target) {
    UseScreen(screen_);
    SetViewLookAt(eye[0], eye[1], eye[2], target[0], target[1], target[2], 0);
    camera_state.pos = {eye[0], eye[1], eye[2], room};
    screen_.Fill(0);
    S_ResetDrawList();
    DrawVisibleRooms(room);
    S_FlushDrawList();
  }
  bool Listed(int16_t room) const {
    return std::find(room_list, room_list + room_list_count, room) != room_list + room_list_count;
  }

  TestScreen screen_{320, 200, 0};
};

TEST_F(LevelOneTest, ThePoolIsSeenFromTheHallAndTheHallFromUnderWater) {
  ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
  // From the hall's floor by the pool, looking down into the water.
  const double from_hall =
      BlackShare(kPoolHallRoom, {kOpeningMidX, -1300, 1300}, {kOpeningMidX, 1536, kOpeningMidZ + 512});
  EXPECT_TRUE(Listed(kPoolRoom)) << "the pool is not seen through its surface";
  EXPECT_LT(from_hall, 0.02) << "the pool is a black hole";
  // From the pool's floor, looking up through the surface.
  const double from_pool =
      BlackShare(kPoolRoom, {kOpeningMidX, 1300, kOpeningMidZ}, {kOpeningMidX + 200, -2500, kOpeningMidZ - 2500});
  EXPECT_TRUE(Listed(kPoolHallRoom)) << "the hall is not seen from under water";
  EXPECT_LT(from_pool, 0.02) << "the surface is black from below";
}

TEST_F(LevelOneTest, TheStepUpThroughADoorwayIsSeen) {
  // From the court the pool hall lies a step up through its doorway: the
  // step's riser shows below the far floor, no gap into the black.
  ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
  // The doorway fills the middle third of the screen across; the step lies
  // in its lower half.
  const double black =
      BlackShare(kCourtRoom, {kPoolHallX - 240, -600, 3584}, {kPoolHallX + 2260, -300, 3584}, {0.4, 0.6, 0.5, 0.8});
  EXPECT_TRUE(Listed(kPoolHallRoom));
  EXPECT_LT(black, 0.02) << "a black gap under the doorway";
}

// The pool seen from the hall: views of its edge from each side, from a
// corner and from high up, none along the plane of a wall.
struct PoolView {
  std::array<int32_t, 3> eye, target;
};
constexpr PoolView kPoolViews[] = {
    {{kPoolHallX + 3584, -1100, 1300}, {kPoolHallX + 3584, 0, 5120}},
    {{kPoolHallX + 1300, -1300, 1300}, {kPoolHallX + 5120, 0, 5120}},
    {{kPoolHallX + 5800, -900, 3000}, {kPoolHallX + 2048, 0, 3584}},
    {{kPoolHallX + 3584, -1800, 5800}, {kPoolHallX + 3584, 0, 2600}},
};
// The opening in the pool hall's floor: sectors 2..4 by 2..4, at height 0.
constexpr int32_t kWaterLine[2] = {2 * 1024, 5 * 1024};

// The water line (the opening's outline) on the screen as the view sets it,
// the water standing still.
std::array<std::array<double, 2>, 4> WaterLineOnScreen() {
  const int16_t a = int16_t(kWaterLine[0]), b = int16_t(kWaterLine[1]);
  const int16_t corners[] = {4, a, 0, a, 0, b, 0, a, 0, b, 0, b, 0, a, 0, b, 0};
  const int32_t ripple = water_ripple;
  water_ripple = 0;
  MatrixPush();
  MatrixTranslateWorld(kPoolHallX, 0, 0);
  ProjectRoomVertices(corners);
  MatrixPop();
  water_ripple = ripple;
  std::array<std::array<double, 2>, 4> line{};
  for (size_t c = 0; c < 4; ++c) {
    EXPECT_EQ(projected_vertices[c].clip & kClipNear, 0) << "a corner of the pool lies behind the eye";
    line[c] = {double(projected_vertices[c].screen_x), double(projected_vertices[c].screen_y)};
  }
  return line;
}

// How far the centre of pixel (x, y) lies from the outline.
double FromWaterLine(int32_t x, int32_t y, const std::array<std::array<double, 2>, 4>& line) {
  double best = 1e30;
  for (size_t c = 0; c < 4; ++c) {
    const auto& p = line[c];
    const auto& q = line[(c + 1) % 4];
    const double dx = q[0] - p[0], dy = q[1] - p[1], len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((x - p[0]) * dx + (y - p[1]) * dy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(x - (p[0] + t * dx), y - (p[1] + t * dy)));
  }
  return best;
}

// The farthest from the water line, in pixels, that a pixel left black
// around the pool lies; -1 when none is. Only the pool and a margin round
// it are looked at (not the window's last column and row, which the
// software rasteriser leaves to the clear).
template <typename IsBlack>
double FarthestBlackFromWaterLine(int32_t width, int32_t height, IsBlack is_black) {
  const std::array<std::array<double, 2>, 4> line = WaterLineOnScreen();
  double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
  for (const auto& p : line)
    for (size_t k = 0; k < 2; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
  constexpr int32_t kMargin = 12;
  const int32_t x0 = std::max(0, int32_t(lo[0]) - kMargin), x1 = std::min(width - 2, int32_t(hi[0]) + kMargin);
  const int32_t y0 = std::max(0, int32_t(lo[1]) - kMargin), y1 = std::min(height - 2, int32_t(hi[1]) + kMargin);
  double farthest = -1;
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x)
      if (is_black(x, y)) farthest = std::max(farthest, FromWaterLine(x, y, line));
  return farthest;
}

TEST_F(LevelOneTest, ThePoolsEdgeOpensNoWiderThanTheWaterRipples) {
  // The hall's faces end on the water line (the risers' feet) and the
  // pool's begin on it (its walls' tops), corner on corner. Seen from the
  // hall, the pool is a water room seen from outside the water, which
  // ripples: each of its corners wanders up to two pixels across the screen
  // while the hall's stay where they are, so the walls' tops part from the
  // risers' feet by up to that much and the cleared view shows between them,
  // a thin dark seam that runs along the water line and moves with the
  // ripple. Still water leaves no pixel black round the pool; rippling
  // water none farther from the water line than the ripple reaches. Both
  // on the software path and on the accelerator, through every step of the
  // ripple.
  ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
  BuildRippleTables();
  // The rooms alone: the pool hall's and the pool's items out of sight,
  // and no player model.
  for (int32_t n = 0; n < level_item_count; ++n)
    if (items[n].room == kPoolHallRoom || items[n].room == kPoolRoom) SetItemStatus(&items[n], kItemInvisible);
  Item* const player = player_item;
  player_item = nullptr;
  // A pixel's two-pixel move in x and in y puts it 2.83 pixels off the line;
  // the edges are filled to whole pixels.
  constexpr double kRippleReach = 3.5;
  int32_t ripple[32];
  std::copy(ripple_table, ripple_table + 32, ripple);

  // Draws each view at each step of the ripple (and once with the water
  // still), measuring with `farthest` after `draw`.
  auto each_view = [&](const char* path, auto draw, auto farthest) {
    for (const PoolView& view : kPoolViews) {
      for (const bool still : {true, false}) {
        if (still) std::fill(ripple_table, ripple_table + 32, 0);
        else std::copy(ripple, ripple + 32, ripple_table);
        for (int32_t phase = 0; phase < (still ? 1 : 32); ++phase) {
          water_phase = phase;
          draw(view);
          const double far = farthest();
          if (still)
            EXPECT_LT(far, 0) << path << ", still water seen from " << view.eye[0] << ", " << view.eye[1] << ", "
                              << view.eye[2] << ": a pixel " << far << " from the water line is black";
          else
            EXPECT_LE(far, kRippleReach) << path << ", ripple step " << phase << " seen from " << view.eye[0] << ", "
                                         << view.eye[1] << ", " << view.eye[2] << ": a pixel " << far
                                         << " from the water line is black";
        }
      }
    }
  };

  each_view(
      "software", [this](const PoolView& v) { Draw(kPoolHallRoom, v.eye, v.target); },
      [this] {
        return FarthestBlackFromWaterLine(screen_.width, screen_.height,
                                          [this](int32_t x, int32_t y) { return screen_.At(x, y) == 0; });
      });

  if (OpenBoardForTest() != 0) {
    AccelLoadPalette();
    AccelLoadLevelTextures(texture_page_count);
    TestScreen board_screen(kBoardWidth, kBoardHeight, 0);
    std::vector<uint32_t> front(size_t(kBoardWidth) * kBoardHeight);
    each_view(
        "accelerator",
        [&](const PoolView& v) {
          UseScreen(board_screen);
          SetViewLookAt(v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2], 0);
          camera_state.pos = {v.eye[0], v.eye[1], v.eye[2], kPoolHallRoom};
          S_ResetDrawList();
          DrawVisibleRooms(kPoolHallRoom);
          S_FlushDrawList();
          BoardSwap(1);
          BoardReadFront(front.data());
        },
        [&] {
          return FarthestBlackFromWaterLine(kBoardWidth, kBoardHeight, [&](int32_t x, int32_t y) {
            return (front[size_t(y) * kBoardWidth + size_t(x)] & 0xFFFFFF) == 0;
          });
        });
    CloseBoardForTest();
  }
  std::copy(ripple, ripple + 32, ripple_table);
  player_item = player;
}

TEST_F(LevelOneTest, AnOpenDoorIsDrawnWhereItStandsInItsRoomAndNowhereElse) {
  // Each door opened, seen from its room with the doorway and the ceiling
  // over it in view, drawn with the door and without it: the door shows,
  // and every pixel it changes looks at it below its room's ceiling. A
  // panel put away in the stone above is drawn over the ceiling by the
  // depth sort.
  struct View {
    int16_t object, room;
    std::array<int32_t, 3> eye, target;   // where the camera follows her to the door
  };
  const View views[] = {
      {sample_world::level_one::kHallDoor, 0, {1600, -1100, 3584}, {6144, -1300, 3584}},
      {sample_world::level_one::kShrineDoor,
       kPoolHallRoom,
       {kPoolHallX + 3200, -1300, 1400},
       {kPoolHallX + 6144, -1500, 1700}},
  };
  for (const View& view : views) {
    ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
    int16_t n = 0;
    while (n < level_item_count && items[n].object != view.object) ++n;
    ASSERT_LT(n, level_item_count) << view.object;
    Item& door = items[n];
    door.goal_state = 1;
    for (int32_t f = 0; f < 60; ++f) AdvanceItemAnimation(&door);
    ASSERT_EQ(door.current_state, 1) << view.object << " opens";
    const std::array<int32_t, 3>& eye = view.eye;
    Draw(view.room, eye, view.target);
    const std::vector<uint8_t> with_door = screen_.pixels;
    SetItemStatus(&door, kItemInvisible);
    Draw(view.room, eye, view.target);
    // The open panel's box in the world (a door faces west: its x runs
    // along the world's z, its z against the world's x), a little larger
    // for the drawing's edges.
    const int16_t* b = GetNearestFrame(&door);
    ASSERT_EQ(door.pose.yaw, -0x4000);
    constexpr double kEdge = 48;
    const double lo[3] = {door.pose.x - b[5] - kEdge, door.pose.y + b[2] - kEdge, door.pose.z + b[0] - kEdge};
    const double hi[3] = {door.pose.x - b[4] + kEdge, door.pose.y + b[3] + kEdge, door.pose.z + b[1] + kEdge};
    // The view's axes in the world, to follow each pixel's ray from the eye.
    const auto& m = view_matrix.m;
    int32_t changed = 0, astray = 0;
    for (int32_t y = 0; y < screen_.height; ++y) {
      for (int32_t x = 0; x < screen_.width; ++x) {
        if (with_door[size_t(y * screen_.width + x)] == screen_.At(x, y)) continue;
        ++changed;
        const double v[3] = {double(x - window_centre_x), double(y - window_centre_y), double(focal_length)};
        double d[3];
        for (int32_t k = 0; k < 3; ++k) d[k] = v[0] * m[size_t(k)] + v[1] * m[size_t(4 + k)] + v[2] * m[size_t(8 + k)];
        // Where the ray enters the box (slabs), if it does.
        double t0 = 0, t1 = 1e30;
        for (int32_t k = 0; k < 3; ++k) {
          if (std::abs(d[k]) < 1e-9) {
            if (eye[size_t(k)] < lo[k] || eye[size_t(k)] > hi[k]) t0 = 1e30;
            continue;
          }
          const double a = (lo[k] - eye[size_t(k)]) / d[k], c = (hi[k] - eye[size_t(k)]) / d[k];
          t0 = std::max(t0, std::min(a, c));
          t1 = std::min(t1, std::max(a, c));
        }
        const bool seen = t0 <= t1 && eye[1] + t0 * d[1] >= kCeiling - kEdge;
        astray += !seen;
      }
    }
    EXPECT_GT(changed, screen_.width * screen_.height / 100) << view.object << ": the open door does not show";
    EXPECT_EQ(astray, 0) << view.object << ": the door is drawn where its room hides it";
  }
}

// A face of a room's mesh in world units: its plane (axis 0 x, 1 y, 2 z at
// `at`), the way it is seen from (+1 / -1 along the axis) and its extent in
// the plane's other two axes.
struct FlatFace {
  int32_t axis, at, facing;
  int32_t lo[2], hi[2];
};

std::vector<FlatFace> FlatFaces(const level_writer::RoomPlan& room) {
  const std::vector<int16_t>& w = room.mesh;
  std::vector<std::array<int32_t, 3>> v(static_cast<size_t>(w[0]));
  size_t i = 1;
  for (auto& p : v) {
    p = {room.x + w[i], w[i + 1], room.z + w[i + 2]};
    i += 4;
  }
  std::vector<FlatFace> faces;
  const int32_t quads = w[i++];
  for (int32_t q = 0; q < quads; ++q, i += 5) {
    const auto& a = v[size_t(w[i])];
    const auto& b = v[size_t(w[i + 1])];
    const auto& c = v[size_t(w[i + 3])];
    const std::array<int64_t, 3> e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const std::array<int64_t, 3> n{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                   e1[0] * e2[1] - e1[1] * e2[0]};
    int32_t axis = -1;
    for (int32_t k = 0; k < 3; ++k)
      if (n[size_t(k)] != 0 && n[size_t((k + 1) % 3)] == 0 && n[size_t((k + 2) % 3)] == 0) axis = k;
    if (axis < 0) continue;   // a slope: no other face shares its plane
    FlatFace f{axis, a[size_t(axis)], n[size_t(axis)] > 0 ? 1 : -1, {1 << 30, 1 << 30}, {-(1 << 30), -(1 << 30)}};
    for (int32_t corner = 0; corner < 4; ++corner) {
      const auto& p = v[size_t(w[i + size_t(corner)])];
      for (int32_t k = 0; k < 2; ++k) {
        const int32_t value = p[size_t((axis + 1 + k) % 3)];
        f.lo[k] = std::min(f.lo[k], value);
        f.hi[k] = std::max(f.hi[k], value);
      }
    }
    faces.push_back(f);
  }
  return faces;
}

TEST_F(LevelOneTest, NoTwoFacesOfItsRoomsLieOneOverTheOther) {
  // Two faces on one plane, seen from the same side and overlapping, fight
  // for the same pixels on the accelerator's depth buffer.
  const level_writer::LevelPlan plan = sample_world::LevelOne();
  std::vector<std::pair<int32_t, FlatFace>> all;
  for (size_t r = 0; r < plan.rooms.size(); ++r)
    for (const FlatFace& f : FlatFaces(plan.rooms[r])) all.emplace_back(int32_t(r), f);
  int32_t fights = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) {
      const FlatFace& a = all[i].second;
      const FlatFace& b = all[j].second;
      if (a.axis != b.axis || a.at != b.at || a.facing != b.facing) continue;
      if (std::min(a.hi[0], b.hi[0]) <= std::max(a.lo[0], b.lo[0])) continue;
      if (std::min(a.hi[1], b.hi[1]) <= std::max(a.lo[1], b.lo[1])) continue;
      if (++fights <= 5)
        ADD_FAILURE() << "rooms " << all[i].first << " and " << all[j].first << " both draw the plane "
                      << "xyz"[a.axis] << " = " << a.at << " over " << std::max(a.lo[0], b.lo[0]) << ".."
                      << std::min(a.hi[0], b.hi[0]) << " by " << std::max(a.lo[1], b.lo[1]) << ".."
                      << std::min(a.hi[1], b.hi[1]);
    }
  }
  EXPECT_EQ(fights, 0);
}

TEST_F(LevelOneTest, TheCreatureKeepsToFloorsItCanStepBetween) {
  // Its boxes join only floors a step apart: it neither walks over the
  // pool's surface nor steps across the trench.
  const level_writer::LevelPlan plan = sample_world::LevelOne();
  for (size_t b = 0; b < plan.boxes.size(); ++b) {
    for (size_t i = plan.boxes[b].overlap_index & 0x3fff;; ++i) {
      const Box& other = plan.boxes[plan.overlaps[i] & 0x3fff];
      EXPECT_LE(std::abs(other.floor - plan.boxes[b].floor), 256) << "box " << b;
      if (plan.overlaps[i] & 0x8000) break;
    }
  }
  // Over the pool the floor is the pool's.
  const Sector& over_pool = plan.rooms[kPoolHallRoom].sectors[3 * 7 + 3];
  EXPECT_EQ(plan.boxes[over_pool.box].floor, sample_world::level_one::kPoolFloor);
}

// The ring items a player meets in a level: the compass, the passport and
// the option items, and everything the sample world lets her hold or use.
constexpr int16_t kRingObjects[] = {
    kObjCompass,         kObjGameItem,       kObjPassport,     kObjDetailItem,        kObjSoundItem,
    kObjControlsItem,    kObjPistolsItem,    kObjShotgunItem,  kObjMagnumsItem,       kObjUzisItem,
    kObjShotgunAmmoItem, kObjMagnumAmmoItem, kObjUziAmmoItem,  kObjSmallMedipackItem, kObjLargeMedipackItem,
    kObjPuzzleItem1,     kObjKeyItem1,       kObjArtefactItem,
};

TEST_F(LevelOneTest, EveryLevelTheGamePlaysCarriesItsFrontEnd) {
  for (int32_t level = 0; level < kLevelTitle; ++level) {
    ClearGameFlags();   // nothing of the level before counts
    ASSERT_EQ(LoadLevelByNumber(level), 1) << level << ": " << message_buffer;
    // The font: one sprite per glyph, inked on its page: the letters and
    // digits, the rings' arrows and the counters' small digits and letters.
    const ObjectType& font = object_types[kFontObject];
    ASSERT_TRUE(font.flags & kObjLoaded) << level;
    ASSERT_EQ(font.mesh_count, -kFontGlyphs) << level;
    for (int32_t glyph : {0, 25, 26, 52, 61, 80, 81, 82, 91, 103, 104, 105}) {
      const SpriteTexture& t = sprite_textures[font.first_mesh + glyph];
      int32_t inked = 0;
      for (int32_t v = 0; v < t.height / 256; ++v)
        for (int32_t u = 0; u < t.width / 256; ++u) inked += texture_pages[t.page][(t.v + v) * 256 + t.u + u] != 0;
      EXPECT_GT(inked, 6) << level << ": glyph " << glyph << " is blank";
    }
    if (level >= kFirstCutSceneLevel) continue;   // no rings in a cut-scene
    for (int16_t object : kRingObjects) {
      const ObjectType& t = object_types[object];
      ASSERT_TRUE((t.flags & kObjLoaded) && t.mesh_count > 0) << level << ": no model of ring item " << object;
      // The open passport shows the closed one's frames.
      const RingItem* item = RingItemOf(object == kObjPassport ? int16_t(kObjGameItem) : object);
      ASSERT_NE(item, nullptr) << object;
      const AnimRecord& anim = anim_records[t.first_anim];
      EXPECT_GE(anim.last_frame - anim.first_frame + 1, item->frame_count) << level << ": frames of " << object;
    }
  }
}

TEST_F(LevelOneTest, TheMetersReadAsHealthAndAirInEveryLevelThatShowsThem) {
  // Full bars drawn by the game's own meter routines in each level's
  // palette: every pixel of the health bar's fill red, of the air bar's
  // blue, not the grey of the stone around them.
  auto red = [](const uint8_t* c) { return c[0] >= 20 && c[0] > 2 * c[1] && c[0] > 2 * c[2]; };
  auto blue = [](const uint8_t* c) { return c[2] >= 20 && 2 * c[2] > 3 * c[0] && c[2] > c[1]; };
  for (int32_t level = 0; level < kFirstCutSceneLevel; ++level) {
    ASSERT_EQ(LoadLevelByNumber(level), 1) << level << ": " << message_buffer;
    UseScreen(screen_);
    screen_.Fill(0);
    S_ResetDrawList();
    S_DrawHealthMeter(100);
    S_DrawAirMeter(100);
    S_FlushDrawList();
    int32_t grey_health = 0, grey_air = 0;
    for (int32_t y = 8; y <= 12; ++y) {
      for (int32_t x = 8; x <= 108; ++x) grey_health += !red(&level_palette[screen_.At(x, y) * 3]);
      for (int32_t x = screen_.width - 110; x <= screen_.width - 10; ++x)
        grey_air += !blue(&level_palette[screen_.At(x, y) * 3]);
    }
    EXPECT_EQ(grey_health, 0) << "level " << level << ": the health bar is not red";
    EXPECT_EQ(grey_air, 0) << "level " << level << ": the air bar is not blue";
  }
}

// The meters' palette entries hold their red and blue in every level, so
// nothing else a player sees may draw with them: no model that stands in a
// level or a cut-scene, and no item on the rings.
TEST_F(LevelOneTest, NothingButTheMetersDrawsInTheMetersColours) {
  std::set<int16_t> meter_entries = {kMeterLightColour};
  meter_entries.insert(std::begin(kHealthMeterFill), std::end(kHealthMeterFill));
  meter_entries.insert(std::begin(kAirMeterFill), std::end(kAirMeterFill));
  for (int32_t level = 0; level <= kLastCutSceneLevel; ++level) {
    ASSERT_EQ(LoadLevelByNumber(level), 1) << level << ": " << message_buffer;
    std::set<int16_t> shown;
    for (int32_t i = 0; i < level_item_count; ++i) shown.insert(items[i].object);
    if (level < kFirstCutSceneLevel) shown.insert(std::begin(kRingObjects), std::end(kRingObjects));
    for (int16_t object : shown) {
      if (object_types[object].mesh_count <= 0) continue;   // sprites
      for (int16_t c : FlatColoursOfModel(object))
        EXPECT_EQ(meter_entries.count(c), 0u) << "level " << level << ": object " << object << " draws in " << c;
    }
  }
}

// Pixels of `area` (x, y, w, h as shares of the screen) in the levels'
// bright text ink or in the ring items' golds.
int32_t PixelsIn(double x, double y, double w, double h, bool (*wanted)(const uint8_t*)) {
  int32_t count = 0;
  const int32_t sw = game_surface.width, sh = game_surface.height;
  for (int32_t py = int32_t(y * sh); py < int32_t((y + h) * sh); ++py)
    for (int32_t px = int32_t(x * sw); px < int32_t((x + w) * sw); ++px)
      count += wanted(&level_palette[game_surface.buffer[size_t(py) * size_t(sw) + size_t(px)] * 3]);
  return count;
}
bool Ink(const uint8_t* rgb) { return rgb[0] >= 56 && rgb[1] >= 48 && rgb[2] >= 20; }
bool Lit(const uint8_t* rgb) { return rgb[0] + rgb[1] + rgb[2] > 24; }

TEST_F(LevelOneTest, TheInventoryInsideLevelOneShowsItsItemsAndTheirNames) {
  ASSERT_EQ(PrepareLevel(1), 1) << message_buffer;
  GiveInventoryItem(kObjShotgunPickup);
  GiveInventoryItem(kObjKey1);
  int32_t title_ink = -1, name_ink = -1, ring = -1;
  std::string png;
  title_kit::PlayWithMenuKeys({title_kit::KeyStep{0, 1, 80,
                                                  [&] {
                                                    title_ink = PixelsIn(0.3, 0.0, 0.4, 0.15, Ink);
                                                    name_ink = PixelsIn(0.2, 0.85, 0.6, 0.15, Ink);
                                                    ring = PixelsIn(0.3, 0.3, 0.4, 0.4, Lit);
                                                    png = title_kit::SaveScreenPng("sample_world_level_ring");
                                                  }},
                               title_kit::KeyStep{title_kit::kKeyEsc, 1, 60}},
                              [] { RunInventory(kInventoryInGameMode); });
  EXPECT_GT(title_ink, 60) << "no \"INVENTORY\" over the ring; the screen is in " << png;
  EXPECT_GT(name_ink, 60) << "no caption under the ring; the screen is in " << png;
  EXPECT_GT(ring, 2000) << "no items on the ring; the screen is in " << png;
}

TEST_F(LevelOneTest, ItsKeyAndPuzzlePieceAreCaptionedByTheirOwnNames) {
  // The rings never show the generic "Key", "Puzzle" or "Pickup": a
  // level's keys and puzzle pieces go by the names it gives them.
  ASSERT_EQ(PrepareLevel(1), 1) << message_buffer;
  GiveInventoryItem(kObjKey1);
  GiveInventoryItem(kObjPuzzle1);
  std::vector<std::string> captions;
  auto caption = [&captions] { captions.push_back(item_name_text ? item_name_text->text : ""); };
  title_kit::PlayWithMenuKeys(
      {title_kit::KeyStep{0, 1, 40, caption}, title_kit::KeyStep{title_kit::kKeyRight, 1, 40, caption},
       title_kit::KeyStep{title_kit::kKeyEsc, 1, 60}},
      [] { RunInventory(kInventoryKeysMode); });
  ASSERT_EQ(captions.size(), 2u);
  for (const std::string& name : captions) {
    EXPECT_FALSE(name.empty());
    EXPECT_NE(name, "Key");
    EXPECT_NE(name, "Puzzle");
  }
  EXPECT_NE(captions[0], captions[1]) << "the ring turned to the other item";
}

}   // namespace
