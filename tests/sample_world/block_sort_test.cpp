// Level 1's block drawn by the software renderer, which paints its faces far
// to near by one depth each (an object's at its corners' mean, a room's at
// its farthest corner): where it stands against the hall's walls it shows
// nothing of itself over the stone before it. (That it shows nothing over
// her hands while she moves it, playthrough_test.cpp watches.) Each picture
// is drawn with the block and without it; a ray cast from the eye through
// each pixel the block changed says whether the stone or the block lies
// nearer there. The court's spike beds, below the banks' floors, are
// watched the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/game/camera.h"
#include "kernel/game/demo.h"
#include "kernel/game/logic.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/sectors.h"
#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/room_draw.h"
#include "tests/sample_world/camera_view.h"
#include "tests/sample_world/painters_order.h"
#include "tests/sample_world/pilot.h"

namespace {

using namespace sample_world::level_one;
using namespace pilot;
using painters_order::Box;
using painters_order::Vec;

// The game's window at its usual mode.
constexpr int32_t kWidth = 640, kHeight = 480;

// The box round an item's mesh, where the item stands.
Box BoxOf(const Item& it) {
  const int16_t* w = mesh_pointers[object_types[it.object].first_mesh];
  Box b{{1e9, 1e9, 1e9}, {-1e9, -1e9, -1e9}};
  for (int32_t i = 0; i < w[5]; ++i) {
    const Vec p{double(w[6 + 3 * i]), double(w[7 + 3 * i]), double(w[8 + 3 * i])};
    b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
    b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
  }
  const Vec at{double(it.pose.x), double(it.pose.y), double(it.pose.z)};
  return Box{b.lo + at, b.hi + at};
}

// A view's count of the watched items' pixels over stone.
struct Seen {
  painters_order::Count count;
  std::string picture;   // written when any lay over stone
};

TestScreen screen(kWidth, kHeight);
int32_t pictures = 0;

// Draws the view from `eye` to `target` (the eye in room `room`) with the
// items `watched` and without them, and counts their pixels over stone.
Seen Look(Vec eye, Vec target, int16_t room, const std::vector<int16_t>& watched) {
  const camera_view::Eye at = camera_view::EyeAt(int32_t(eye.x), int32_t(eye.y), int32_t(eye.z), room);
  auto draw = [&] { camera_view::Draw(screen, at, {int32_t(target.x), int32_t(target.y), int32_t(target.z)}); };
  std::vector<uint16_t> status;
  for (int16_t n : watched) status.push_back(items[n].status);
  for (int16_t n : watched) SetItemStatus(&items[n], kItemInvisible);
  draw();
  const std::vector<uint8_t> without = screen.pixels;
  for (size_t k = 0; k < watched.size(); ++k) items[watched[k]].status = status[k];
  draw();
  std::vector<Box> boxes;
  for (int16_t n : watched) boxes.push_back(BoxOf(items[n]));
  const painters_order::RoomStone stone(room);
  std::vector<uint8_t> over_stone;
  Seen seen;
  seen.count = painters_order::CountWrong(screen, without, eye, stone, boxes, &over_stone);
  if (seen.count.wrong > 0) {
    // The picture, its pixels over stone in magenta.
    seen.picture = ::testing::TempDir() + "over_stone_" + std::to_string(pictures++) + ".png";
    painters_order::WritePicture(seen.picture, screen, &over_stone);
  }
  return seen;
}

std::string Describe(Vec eye, Vec target, const Seen& seen) {
  char text[200];
  std::snprintf(text, sizeof text, "eye %.0f %.0f %.0f looking at %.0f %.0f %.0f: %d of %d pixels over stone (%s)",
                eye.x, eye.y, eye.z, target.x, target.y, target.z, seen.count.wrong, seen.count.object,
                seen.picture.c_str());
  return text;
}

// The camera's view each logic frame while `on`: counted and, where any
// of the watched items lay over stone, noted.
struct CameraWatch {
  bool on = false;
  std::vector<int16_t> watched;
  int32_t frames = 0;         // that show the watched items
  int32_t wrong_frames = 0;   // that show any of them over stone
  int32_t worst = 0;
  std::vector<std::string> noted;
  // Frames with the eye in this part of the hall (x0, z0, x1, z1) are
  // counted apart.
  std::array<int32_t, 4> apart{};
  int32_t apart_wrong = 0, apart_worst = 0;
};
CameraWatch watch;

void WatchTheCamera() {
  CameraWatch& w = watch;
  if (!w.on) return;
  const CameraState& c = camera_state;
  const Vec eye{double(c.pos.x), double(c.pos.y + c.view_lift), double(c.pos.z)};
  const Vec target{double(c.target.x), double(c.target.y), double(c.target.z)};
  const Seen seen = Look(eye, target, c.pos.room, w.watched);
  if (seen.count.object == 0) return;
  ++w.frames;
  if (seen.count.wrong == 0) return;
  if (eye.x >= w.apart[0] && eye.z >= w.apart[1] && eye.x < w.apart[2] && eye.z < w.apart[3]) {
    ++w.apart_wrong;
    w.apart_worst = std::max(w.apart_worst, seen.count.wrong);
    return;
  }
  ++w.wrong_frames;
  w.worst = std::max(w.worst, seen.count.wrong);
  if (w.noted.size() < 8) w.noted.push_back(Describe(eye, target, seen));
}

class BlockSortTest : public LevelOnePilot {
 protected:
  void SetUp() override {
    LevelOnePilot::SetUp();
    UseScreen(screen);
  }
  void TearDown() override {
    logic_frame_observer = nullptr;
    watch = CameraWatch{};
    LevelOnePilot::TearDown();
  }
  // Plays the level's recorded walk (the title's demo) from its start
  // while `keep_on` holds.
  template <class F>
  void PlayTheRecordedWalk(F keep_on) {
    const std::vector<int32_t> words = sample_world::WalkRecording();
    for (size_t i = kDemoHeaderWords; i + 1 < words.size() && ended_ == 0 && keep_on(); ++i) Frame(words[i]);
  }
  // The block moved to sector (sx, sz) of the hall, its raised floor with it.
  static void PutBlock(int16_t block, int32_t sx, int32_t sz) {
    Item& b = items[block];
    ShiftSectorFloor(&b, BlockFloorHeld(b));
    b.pose.x = sx * 1024 + 512;
    b.pose.z = sz * 1024 + 512;
    ShiftSectorFloor(&b, -BlockFloorHeld(b));
  }
};

TEST_F(BlockSortTest, TheDemoShowsNothingOfTheBlockOverTheHallsWalls) {
  // The title's demo through the hall: she pulls the block west out of the
  // alcove's mouth, against the wall west of the alcove, and the camera
  // swings round into the ledge's nook behind her; then she goes round it
  // into the alcove. From the nook the block's side against that wall lies
  // behind the wall's face there, and its squares high on it were drawn
  // over the wall in a staircase.
  //
  // From the alcove's east half, where the camera swings as she takes the
  // medi pack, that wall's face runs on away from the block as far as the
  // eye looks past it, its farthest corner a sector beyond the block's
  // side: no cut of the block keeps all of the side behind that corner.
  // Those frames are counted apart: a sliver of the side along its edge.
  constexpr int32_t kAlcovesEastHalf[4] = {5 * 1024, 5 * 1024, 6 * 1024, 6 * 1024};
  constexpr int32_t kAtMostApart = 10000;   // pixels, of a frame from there
  StartLikeTheDemo();
  watch.on = true;
  watch.watched = {ItemOf(kObjPushBlockFirst)};
  std::copy(std::begin(kAlcovesEastHalf), std::end(kAlcovesEastHalf), watch.apart.begin());
  logic_frame_observer = WatchTheCamera;
  PlayTheRecordedWalk([&] { return p_->room == kHall; });
  logic_frame_observer = nullptr;
  EXPECT_EQ(items[watch.watched[0]].pose.x, 3 * 1024 + 512) << "the demo pulled the block out";
  EXPECT_GT(watch.frames, 1000) << "the block is seen";
  EXPECT_EQ(watch.wrong_frames, 0) << "of " << watch.frames << " frames, the worst " << watch.worst
                                   << " pixels; the first: " << (watch.noted.empty() ? "" : watch.noted[0]);
  for (const std::string& n : watch.noted) ADD_FAILURE() << n;
  EXPECT_LE(watch.apart_worst, kAtMostApart) << "from the alcove's east half, in " << watch.apart_wrong << " frames";
}

TEST_F(BlockSortTest, FromTheNookTheBlockPulledOutStaysBehindTheWall) {
  // Eyes of the camera in the nook as the demo's walk turns from the block
  // (the first two its own), the block pulled out against the wall west of
  // the alcove.
  StartLikeTheDemo();
  const int16_t block = ItemOf(kObjPushBlockFirst);
  PutBlock(block, 3, 4);
  const struct {
    Vec eye, target;
  } kViews[] = {
      {{2636, -586, 5825}, {2963, -575, 4388}},  {{2799, -768, 5661}, {2838, -575, 4004}},
      {{2540, -768, 5794}, {2900, -575, 4300}},  {{2268, -768, 5686}, {2972, -575, 4500}},
      {{2900, -1100, 5900}, {2972, -575, 4412}},
  };
  for (const auto& v : kViews) {
    const Seen seen = Look(v.eye, v.target, kHall, {block});
    EXPECT_GT(seen.count.object, 0) << Describe(v.eye, v.target, seen);
    EXPECT_EQ(seen.count.wrong, 0) << Describe(v.eye, v.target, seen);
  }
}

// The spike beds at the bottom of the court's trench lie below the banks'
// floors: a bank's floor beside the trench, keyed by its farthest corner,
// must not sort behind the beds' plates wherever the eye looks across the
// trench from.
std::vector<int16_t> SpikeBeds() {
  std::vector<int16_t> beds;
  for (int16_t n = 0; n < level_item_count; ++n)
    if (items[n].object == kObjSpikeBed) beds.push_back(n);
  return beds;
}

TEST_F(BlockSortTest, TheDemoShowsNoSpikesThroughTheCourtsFloor) {
  StartLikeTheDemo();
  watch.on = true;
  watch.watched = SpikeBeds();
  ASSERT_EQ(watch.watched.size(), 3u);
  logic_frame_observer = [] {
    if (player_item != nullptr && player_item->room == kCourt) WatchTheCamera();
  };
  PlayTheRecordedWalk([&] { return p_->room == kHall || p_->room == kCourt; });
  logic_frame_observer = nullptr;
  // One frame, as she comes in from the hall, shows a speck of a bed (3
  // pixels) at the picture's right edge, where both are clipped to it.
  constexpr int32_t kSpeck = 4;
  EXPECT_GT(watch.frames, 200) << "the beds are seen";
  EXPECT_LE(watch.wrong_frames, 2) << "of " << watch.frames;
  EXPECT_LE(watch.worst, kSpeck) << "of " << watch.frames << " frames, " << watch.wrong_frames
                                 << " show the beds over stone; the first: "
                                 << (watch.noted.empty() ? "" : watch.noted[0]);
}

TEST_F(BlockSortTest, FromTheBanksTheSpikesStayUnderTheFloor) {
  // Eyes along both banks, near the edge and back from it, low and high,
  // looking down into the trench at each bed.
  StartLikeTheDemo();
  const std::vector<int16_t> beds = SpikeBeds();
  int32_t seen_any = 0;
  for (const int32_t ex : {kCourtX + 2048 + 250, kCourtX + 2048 + 900, kCourtX + 4096 + 124, kCourtX + 4096 + 774})
    for (int32_t ez = 1024 + 300; ez < 6 * 1024; ez += 1400)
      for (const int32_t ey : {-600, -1200, -2200})
        for (int32_t tz : {2 * 1024 + 512, 3 * 1024 + 512, 4 * 1024 + 512}) {
          const Vec eye{double(ex), double(ey), double(ez)}, target{double(kTrenchWestX + 512), 500, double(tz)};
          const Seen seen = Look(eye, target, kCourt, beds);
          seen_any += seen.count.object > 0;
          EXPECT_EQ(seen.count.wrong, 0) << Describe(eye, target, seen);
        }
  EXPECT_GT(seen_any, 100) << "the beds are seen";
}

}   // namespace
