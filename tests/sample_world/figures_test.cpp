// The sample world's figures as a player sees them: the creature of level 1
// and the cut-scene's actors are figures of coloured parts that stand on
// their legs (and the creature lies down when it dies), the passport opens
// on a page for each page the front end shows, and the lever's handle
// swings through each throw while Vessa pulls it, her raised arm as solid
// as the rest of her from every side.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "frontend/inventory.h"
#include "kernel/world/collision_spheres.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/system.h"
#include "platform/palette.h"
#include "render/draw_list.h"
#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"
#include "render/item_draw.h"
#include "render/lighting.h"
#include "tests/sample_world/posed_parts.h"
#include "tests/sample_world/sample_world_fixture.h"
#include "tests/support/render_fixture.h"

namespace {

class FiguresTest : public SampleWorldFixture {
 protected:
  TestScreen screen_{320, 240, 0};
};

// What a drawn figure covers of the screen: its pixels' bounding box and
// how many there are.
struct Silhouette {
  int32_t left = 1 << 20, right = -1, top = 1 << 20, bottom = -1, pixels = 0;
  int32_t Width() const { return right - left + 1; }
  int32_t Height() const { return bottom - top + 1; }
};

Silhouette Measure(const TestScreen& s) {
  Silhouette out;
  for (int32_t y = 0; y < s.height; ++y) {
    for (int32_t x = 0; x < s.width; ++x) {
      if (s.At(x, y) == 0) continue;
      ++out.pixels;
      out.left = std::min(out.left, x), out.right = std::max(out.right, x);
      out.top = std::min(out.top, y), out.bottom = std::max(out.bottom, y);
    }
  }
  return out;
}

int32_t RunsInRow(const TestScreen& s, int32_t y) {
  int32_t runs = 0;
  for (int32_t x = 0; x < s.width; ++x) runs += s.At(x, y) != 0 && (x == 0 || s.At(x - 1, y) == 0);
  return runs;
}

// A colour of the level's palette that is not a grey.
bool Coloured(uint8_t c) {
  const uint8_t* rgb = &level_palette[c * 3];
  return std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]}) >= 6;
}

// The flat colours of an object's meshes that are not greys.
std::set<int16_t> ColoursOfModel(int16_t object) {
  std::set<int16_t> coloured;
  for (int16_t c : FlatColoursOfModel(object))
    if (Coloured(uint8_t(c))) coloured.insert(c);
  return coloured;
}

// Draws `object` alone at frame `frame` of animation `anim`, turned by
// `yaw`, on a black screen, the eye 1800 units from its middle along
// `from` (x, z), at its middle's height.
Silhouette DrawFigure(TestScreen& screen, int16_t object, int16_t anim, int16_t frame, int16_t yaw,
                      std::array<int32_t, 2> from, void (*draw)(Item*) = DrawItemModel) {
  Item item{};
  item.object = object;
  item.anim = anim;
  item.frame = frame;
  item.pose.yaw = yaw;
  item.shade = 4096;
  item.mesh_bits = ~0u;
  const int16_t* b = GetBlendedBounds(&item);
  const int32_t mx = (b[kFrameXMin] + b[kFrameXMax]) / 2, my = (b[kFrameYMin] + b[kFrameYMax]) / 2,
                mz = (b[kFrameZMin] + b[kFrameZMax]) / 2;
  const int32_t c = Cosine(yaw), s = Sine(yaw);
  const int32_t cx = (mx * c + mz * s) >> 14, cz = (mz * c - mx * s) >> 14;
  UseScreen(screen);
  screen.Fill(0);
  SetViewLookAt(cx + from[0] * 1800, my, cz + from[1] * 1800, cx, my, cz, 0);
  S_ResetDrawList();
  draw(&item);
  S_FlushDrawList();
  return Measure(screen);
}

struct FigureCase {
  const char* what;
  int32_t level;
  int16_t object, anim_offset;
  int16_t yaw;                   // turns the figure to face +z
  std::array<int32_t, 2> from;   // the eye: its profile for four legs, its front for two
};

TEST_F(FiguresTest, EachFigureIsOfColouredPartsAndStandsOnItsLegs) {
  const FigureCase cases[] = {
      {"level 1's creature", 1, kObjLeaper, 1, 0, {1, 0}},
      {"the origin actor", 16, kObjCutSceneOrigin, 0, -3641, {0, 1}},
      {"the second actor", 16, kObjCutSceneActorA, 0, 20024, {0, 1}},
      {"the resting actor", 16, kObjCutSceneAnimated, 0, 0, {1, 0}},
  };
  for (const FigureCase& c : cases) {
    ASSERT_EQ(LoadLevelByNumber(c.level), 1) << c.what << ": " << message_buffer;
    const ObjectType& t = object_types[c.object];
    EXPECT_GE(ColoursOfModel(c.object).size(), 3u) << c.what << ": a figure of a few colours, not greys";
    const int16_t anim = int16_t(t.first_anim + c.anim_offset);
    const Silhouette s = DrawFigure(screen_, c.object, anim, anim_records[anim].first_frame, c.yaw, c.from);
    ASSERT_GT(s.pixels, 500) << c.what << " is not drawn";
    // A box fills the rectangle round it; a figure leaves room round its
    // legs, and near the floor they show apart.
    EXPECT_LT(s.pixels, s.Width() * s.Height() * 7 / 10) << c.what << " fills its outline like a box";
    EXPECT_GE(RunsInRow(screen_, s.bottom - s.Height() / 10), 2) << c.what << " stands on no legs";
  }
}

TEST_F(FiguresTest, TheCreatureLiesDownWhenItDies) {
  ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
  const int16_t first = object_types[kObjLeaper].first_anim;
  const int16_t stand = int16_t(first + 1);
  const int32_t standing = DrawFigure(screen_, kObjLeaper, stand, anim_records[stand].first_frame, 0, {1, 0}).Height();
  for (int16_t offset : {20, 21, 22}) {   // its deaths
    const int16_t death = int16_t(first + offset);
    const AnimRecord& a = anim_records[death];
    ASSERT_EQ(a.next_frame, a.last_frame) << "a death holds its last frame";
    const Silhouette dead = DrawFigure(screen_, kObjLeaper, death, a.last_frame, 0, {1, 0});
    const Silhouette dead_ahead = DrawFigure(screen_, kObjLeaper, death, a.last_frame, 0, {0, 1});
    EXPECT_LT(std::max(dead.Height(), dead_ahead.Height()), standing / 2)
        << "death " << offset << " leaves it on its feet";
  }
}

// The open passport (71) at `frame` with the meshes the ring shows then,
// seen as the ring shows it when open: the ring turns each item's +z side
// out toward the eye, tilted by its open tilt; the eye a little above it,
// as the options ring in a level has it, where pages drawn over a larger
// face must still sort over it.
Silhouette DrawPassport(TestScreen& screen, int16_t frame) {
  RingItem item = *RingItemOf(kObjGameItem);
  item.object_id = kObjPassport;
  item.frame = frame;
  SetItemMeshMask(&item);
  item.height = item.depth = 0;
  item.spin = 0;
  item.pitch = item.pitch_open;
  UseScreen(screen);
  screen.Fill(0);
  SetViewLookAt(0, -200, 420, 0, 0, 0, 0);
  S_ResetDrawList();
  MatrixPush();
  MatrixTranslateWorld(0, 0, 0);
  MatrixRotateX(item.tilt_open);
  object_shade = 4096;   // the palette's own colours, no directional light
  light_scale = 0;
  DrawRingItem(&item);
  MatrixPop();
  S_FlushDrawList();
  return Measure(screen);
}

// Pixels whose colour is lighter than half the palette's white: the pages,
// not the covers or the ink on the pages.
int32_t LightPixels(const TestScreen& s) {
  int32_t n = 0;
  for (uint8_t c : s.pixels)
    n += c != 0 && level_palette[c * 3] + level_palette[c * 3 + 1] + level_palette[c * 3 + 2] >= 96;
  return n;
}

TEST_F(FiguresTest, ThePassportOpensOnAPageForEachPageOfTheFrontEnd) {
  constexpr int16_t kPageFrames[] = {14, 19, 24};   // load; save or new game; exit
  for (int32_t level : {kLevelTitle, 1}) {
    ASSERT_EQ(LoadLevelByNumber(level), 1) << level << ": " << message_buffer;
    const Silhouette closed = DrawPassport(screen_, 0);
    ASSERT_GT(closed.pixels, 500) << level;
    std::vector<uint64_t> pages;
    for (int16_t frame : kPageFrames) {
      const Silhouette open = DrawPassport(screen_, frame);
      EXPECT_GT(open.Width(), closed.Width() * 16 / 10) << level << ", frame " << frame << ": the cover is not open";
      EXPECT_GT(LightPixels(screen_), open.pixels * 3 / 5) << level << ", frame " << frame << ": no page shows whole";
      pages.push_back(FrameHash(screen_));
    }
    EXPECT_NE(pages[0], pages[1]) << level << ": the load and save pages look the same";
    EXPECT_NE(pages[1], pages[2]) << level << ": the save and exit pages look the same";
    EXPECT_NE(pages[0], pages[2]) << level << ": the load and exit pages look the same";
  }
}

// Where the lever's grip (the end of its handle, its last mesh: the
// vertices furthest from its hub) is at a frame of an animation.
posed::Vec HandleAt(const Item& lever, int16_t anim, int16_t frame) {
  Item at = lever;
  at.anim = anim;
  at.frame = frame;
  const int32_t handle = object_types[kObjLever].mesh_count - 1;
  const std::vector<posed::Vec> vertices = posed::MeshVertices(kObjLever, handle);
  double reach = 0;
  for (const posed::Vec& v : vertices) reach = std::max(reach, std::sqrt(posed::Dot(v, v)));
  std::vector<posed::Vec> grip;
  for (const posed::Vec& v : vertices)
    if (std::sqrt(posed::Dot(v, v)) > reach * 0.7) grip.push_back(v);
  return posed::PosedPoints(at, handle, {posed::Middle(grip)})[0];
}

// How far her right upper arm is raised from her side (degrees) at frame
// `frame` of her animation `anim`.
double HerArmRaise(int16_t anim, int16_t frame) {
  const AnimRecord& a = anim_records[anim];
  return posed::HerArmRaise(anim, int16_t(a.first_frame + frame));
}

TEST_F(FiguresTest, TheLeversHandleSwingsThroughEachThrowInStepWithHerPull) {
  ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
  int16_t n = -1;
  for (int16_t i = 0; i < level_item_count; ++i)
    if (items[i].object == kObjLever) n = i;
  ASSERT_GE(n, 0);
  const Item& lever = items[n];
  const ObjectType& t = object_types[kObjLever];
  ASSERT_GE(t.mesh_count, 2) << "no handle apart from what it is mounted on";
  struct Throw {
    const char* what;
    int16_t rest_from, goal, rest_to;
    int32_t down;   // +1: the handle goes down
    int16_t her_pull;
  };
  const int16_t off = t.first_anim, on = int16_t(t.first_anim + 1);   // at rest: off (state 1) and on (0)
  ASSERT_EQ(anim_records[off].state, 1);
  ASSERT_EQ(anim_records[on].state, 0);
  const Throw throws[] = {{"switching on", off, 0, on, 1, 41}, {"switching off", on, 1, off, -1, 43}};
  for (const Throw& w : throws) {
    const int16_t anim = AnimTowardGoal(w.rest_from, w.goal);
    ASSERT_GE(anim, 0) << w.what;
    const AnimRecord& a = anim_records[anim];
    const posed::Vec start = HandleAt(lever, anim, a.first_frame), end = HandleAt(lever, anim, a.last_frame);
    EXPECT_GT((end.y - start.y) * w.down, 150) << w.what << ": the handle does not swing";
    // It starts where the rest before left it and ends where the rest after
    // holds it.
    const posed::Vec before = HandleAt(lever, w.rest_from, anim_records[w.rest_from].first_frame);
    const posed::Vec after = HandleAt(lever, w.rest_to, anim_records[w.rest_to].first_frame);
    EXPECT_LE(posed::Distance(before, start), 8) << w.what;
    EXPECT_LE(posed::Distance(after, end), 8) << w.what;
    // Her pull and the throw start together: half way through her pull the
    // handle is on its way, and it is over before she lets go.
    const AnimRecord& pull = anim_records[w.her_pull];
    const int32_t pull_frames = pull.last_frame - pull.first_frame + 1;
    ASSERT_LE(a.last_frame - a.first_frame + 1, pull_frames) << w.what;
    const posed::Vec mid = HandleAt(lever, anim, int16_t(a.first_frame + pull_frames / 2));
    const double travel = (end.y - start.y) * w.down, gone = (mid.y - start.y) * w.down;
    EXPECT_GT(gone, travel / 5) << w.what;
    EXPECT_LT(gone, travel * 4 / 5) << w.what;
    // When the handle is half way, her arm is up at it, not at her side.
    int16_t half = a.first_frame;
    while (half < a.last_frame && (HandleAt(lever, anim, half).y - start.y) * w.down < travel / 2) ++half;
    EXPECT_GE(HerArmRaise(w.her_pull, int16_t(half - a.first_frame)), 45) << w.what;
  }
}

TEST_F(FiguresTest, VessaIsSolidFromEverySideWhileSheRaisesHerArm) {
  // A solid figure covers nearly as much of the screen from one side as
  // from the other; one with faces wound inward shows through from the
  // side they are on. She stands, then raises her right arm to the lever.
  ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
  constexpr int16_t kPull = 41;
  const AnimRecord& pull = anim_records[kPull];
  int16_t raised = 0;
  for (int16_t f = 0; f <= pull.last_frame - pull.first_frame; ++f)
    if (HerArmRaise(kPull, f) > HerArmRaise(kPull, raised)) raised = f;
  ASSERT_GE(HerArmRaise(kPull, raised), 90);
  struct Side {
    const char* what;
    std::array<int32_t, 2> from, opposite;
  };
  // Her arm raised out to her side is nearer an eye on that side than one
  // on the other, and looks bigger from there: raised, she is seen from
  // behind and before her, where it is as near to both.
  const Side sides[] = {{"right", {-1, 0}, {1, 0}}, {"behind", {0, -1}, {0, 1}}};
  for (int16_t f : {int16_t(0), raised}) {
    const int16_t frame = int16_t(pull.first_frame + f);
    for (const Side& side : sides) {
      if (f != 0 && side.from[0] != 0) continue;
      const Silhouette other = DrawFigure(screen_, kObjPlayer, kPull, frame, 0, side.opposite, DrawPlayerModel);
      const Silhouette seen = DrawFigure(screen_, kObjPlayer, kPull, frame, 0, side.from, DrawPlayerModel);
      ASSERT_GT(other.pixels, 500) << side.what << ", frame " << f << ": she is not drawn";
      if (std::abs(seen.pixels - other.pixels) > other.pixels / 8) {
        const std::string png = SaveFramePng(screen_, "vessa_pull_" + std::to_string(f) + "_" + side.what);
        ADD_FAILURE() << "frame " << f << ": seen from " << side.what << " she covers " << seen.pixels
                      << " pixels, from the opposite side " << other.pixels << "; see " << png;
      }
    }
  }
}

TEST_F(FiguresTest, TheBlockKeepsItsShapeThroughItsPushAndPull) {
  // The block moves by its animations' speed; every frame of its push and
  // its pull must show it as it rests, not whatever key frames lie beyond
  // its own.
  ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
  const int16_t rest = object_types[kObjPushBlockFirst].first_anim;
  Item block{};
  block.object = kObjPushBlockFirst;
  block.anim = rest;
  block.frame = anim_records[rest].first_frame;
  const std::vector<int16_t> at_rest(GetBlendedBounds(&block), GetBlendedBounds(&block) + 6);
  for (int16_t goal : {2, 3}) {   // pushed, pulled
    const int16_t anim = AnimTowardGoal(rest, goal);
    ASSERT_GE(anim, 0) << goal;
    block.anim = anim;
    for (block.frame = anim_records[anim].first_frame; block.frame <= anim_records[anim].last_frame; ++block.frame) {
      const int16_t* b = GetBlendedBounds(&block);
      ASSERT_EQ(std::vector<int16_t>(b, b + 6), at_rest) << "move " << goal << ", frame " << block.frame;
      const int16_t* key = GetNearestFrame(&block);
      ASSERT_EQ(key[kFrameRootX] | key[kFrameRootY] | key[kFrameRootZ], 0)
          << "move " << goal << ", frame " << block.frame;
    }
  }
}

}   // namespace
