// Vessa's hands where she works things with them in level 1: flat on a
// block's face while she grips it, pushes it, pulls it and lets go, and on
// the lever's grip while she throws it, with nothing of her or the lever
// passing into the wall, the block or each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/system.h"
#include "tests/sample_world/posed_parts.h"
#include "tests/sample_world/sample_world_fixture.h"

namespace {

using namespace posed;

class HandsTest : public SampleWorldFixture {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
  }
};

// The front of a posed mesh along her facing: its vertices' furthest z.
double Front(const std::vector<Vec>& points) {
  double front = -1e9;
  for (const Vec& p : points) front = std::max(front, p.z);
  return front;
}

TEST_F(HandsTest, HerHandsStayFlatOnTheBlocksFaceWhileSheMovesIt) {
  // The grip puts her this far before the face, facing it; a push or a
  // pull carries the face away from her or toward her as the block's move
  // carries it, and her root with it. The block slides its first step in
  // the frame she starts the move (her collision starts it before its own
  // turn comes in that frame): at her frame f it has gone f + 1 steps.
  constexpr double kFace = 100;
  // Her hands' fronts are this near the face while she holds it (they rest
  // a few units short of it, and as the block stops a step ahead of her
  // root a frame's blend draws them back a little more), and never further
  // into it than this; nothing else of her goes into it at all.
  constexpr double kShort = 28, kInside = 2;
  const int16_t rest = object_types[kObjPushBlockFirst].first_anim;
  const int16_t pushed = AnimTowardGoal(rest, 2), pulled = AnimTowardGoal(rest, 3);
  ASSERT_GE(pushed, 0);
  ASSERT_GE(pulled, 0);
  const int32_t move_frames = anim_records[pushed].last_frame - anim_records[pushed].first_frame + 1;
  const double step = double(anim_records[pushed].speed >> 16);
  ASSERT_GT(step, 0);
  ASSERT_EQ(anim_records[pulled].speed >> 16, -step);

  const int16_t grip = 39, push = 37, pull = 38;
  ASSERT_EQ(anim_records[grip].state, kStateGripBlock);
  ASSERT_EQ(anim_records[push].state, kStatePushBlock);
  ASSERT_EQ(anim_records[pull].state, kStatePullBlock);
  const int16_t release = anim_records[push].next_anim;
  ASSERT_EQ(anim_records[pull].next_anim, release);
  const struct Case {
    const char* what;
    int16_t anim;
    int16_t holding_from;   // the first frame her hands are on the face
    int16_t holding_to;     // and the last
    int32_t way;            // the block moves away (+1), toward her (-1)
  } cases[] = {
      {"the grip", grip, anim_records[grip].next_frame, anim_records[grip].last_frame, 0},
      {"the push", push, anim_records[push].first_frame, anim_records[push].last_frame, 1},
      {"the pull", pull, anim_records[pull].first_frame, anim_records[pull].last_frame, -1},
      {"letting go", release, anim_records[release].first_frame, anim_records[release].first_frame, 0},
  };
  for (const Case& c : cases) {
    const AnimRecord& a = anim_records[c.anim];
    for (int16_t frame = a.first_frame; frame <= a.last_frame; ++frame) {
      const int32_t f = frame - a.first_frame;
      const double face = kFace + c.way * step * std::min(f + 1, move_frames);
      const Item her = HerAt(c.anim, frame);
      const std::string at = std::string(c.what) + ", frame " + std::to_string(f);
      for (int32_t hand : {kRightHand, kLeftHand}) {
        const double front = Front(PosedPoints(her, hand, MeshVertices(kObjPlayer, hand)));
        EXPECT_LE(front, face + kInside) << at << ": hand " << hand << " goes into the block";
        if (frame >= c.holding_from && frame <= c.holding_to) {
          EXPECT_GE(front, face - kShort) << at << ": hand " << hand << " is off the block's face";
        }
      }
      for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh) {
        if (mesh == kRightHand || mesh == kLeftHand) continue;
        EXPECT_LE(Front(PosedPoints(her, mesh, MeshVertices(kObjPlayer, mesh))), face)
            << at << ": her mesh " << mesh << " goes into the block";
      }
    }
  }
}

TEST_F(HandsTest, SheTakesTheBlockFromHerStandAndLetsGoBackIntoIt) {
  // From her stand through the grip, and through letting go back into her
  // stand, her hands move a part of their way each frame: the hold comes
  // and goes smoothly, not in a jump (letting go is three frames long).
  constexpr double kMostOfTheWay = 0.4;
  const int16_t stand = 11, grip = 39, release = anim_records[37].next_anim;
  ASSERT_EQ(anim_records[release].next_anim, stand);
  // The grip's loop holds on: it comes back to a frame of the hold (which
  // the push or the pull starts from at frame 11), not to her stand.
  EXPECT_LE(anim_records[grip].next_frame, anim_records[grip].first_frame + 11);
  EXPECT_GT(anim_records[grip].next_frame, anim_records[grip].first_frame) << "the grip loops back from her stand";
  const struct {
    const char* what;
    int16_t anim;
    bool from_her_stand;   // or into it
  } ways[] = {{"the grip", grip, true}, {"letting go", release, false}};
  for (const auto& way : ways) {
    const AnimRecord& a = anim_records[way.anim];
    std::vector<Item> frames;
    for (int16_t frame = a.first_frame; frame <= a.last_frame; ++frame) frames.push_back(HerAt(way.anim, frame));
    const Item standing = HerAt(stand, anim_records[stand].first_frame);
    frames.insert(way.from_her_stand ? frames.begin() : frames.end(), standing);
    for (int32_t hand : {kRightHand, kLeftHand}) {
      std::vector<double> steps;
      double way_long = 0;
      for (size_t i = 1; i < frames.size(); ++i) {
        const Vec was = Middle(PosedPoints(frames[i - 1], hand, MeshVertices(kObjPlayer, hand)));
        const Vec now = Middle(PosedPoints(frames[i], hand, MeshVertices(kObjPlayer, hand)));
        steps.push_back(Distance(now, was));
        way_long += steps.back();
      }
      ASSERT_GT(way_long, 150) << way.what << ": hand " << hand << " hardly moves";
      for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_LE(steps[i], kMostOfTheWay * way_long)
            << way.what << ", step " << i << " of " << steps.size() << ": hand " << hand << " jumps";
    }
  }
}

// The lever of level 1 and her pulls.
struct LeverThrow {
  const char* what;
  int16_t rest_from, goal;
  int16_t her_pull;
};

TEST_F(HandsTest, HerRightHandThrowsTheLeverByItsGripClearOfTheWall) {
  // She stands where the wall stops her before it: her radius off the
  // wall's face, half a sector ahead of the lever's origin, facing as it
  // does, in the middle of it across.
  constexpr double kWall = 512, kStand = kWall - 100;
  // Her hand's middle is this near the grip's while the handle swings,
  // and it holds it from where the handle starts (the handle's swing runs
  // over these frames of the throw, and of her pull, which start together).
  constexpr double kNear = 40;
  constexpr int16_t kSwingFrom = 14, kSwingTo = 28;
  const ObjectType& t = object_types[kObjLever];
  ASSERT_EQ(t.mesh_count, 2);
  const int16_t off = t.first_anim, on = int16_t(t.first_anim + 1);
  // The grip: the handle's end, its vertices furthest from the hub.
  const std::vector<Vec> handle = MeshVertices(kObjLever, 1);
  double reach = 0;
  for (const Vec& v : handle) reach = std::max(reach, std::sqrt(Dot(v, v)));
  std::vector<Vec> grip;
  for (const Vec& v : handle)
    if (std::sqrt(Dot(v, v)) > reach * 0.7) grip.push_back(v);
  const Vec grip_middle = Middle(grip);
  // What of her the handle may touch: her right forearm and hand.
  constexpr int32_t kRightForearm = 9;
  const LeverThrow throws[] = {{"switching on", off, 0, 41}, {"switching off", on, 1, 43}};
  for (const LeverThrow& w : throws) {
    const int16_t anim = AnimTowardGoal(w.rest_from, w.goal);
    ASSERT_GE(anim, 0) << w.what;
    const AnimRecord& a = anim_records[anim];
    const AnimRecord& pull = anim_records[w.her_pull];
    Item lever{};
    lever.object = kObjLever;
    lever.anim = anim;
    for (int16_t f = 0; f <= pull.last_frame - pull.first_frame; ++f) {
      const std::string at = std::string(w.what) + ", frame " + std::to_string(f);
      lever.frame = int16_t(a.first_frame + std::min<int32_t>(f, a.last_frame - a.first_frame));
      Item her = HerAt(w.her_pull, int16_t(pull.first_frame + f));
      // Her parts in the lever's frame.
      auto hers = [&](int32_t mesh) {
        std::vector<Vec> p = PosedPoints(her, mesh, MeshVertices(kObjPlayer, mesh));
        for (Vec& v : p) v.z += kStand;
        return p;
      };
      for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh)
        EXPECT_LE(Front(hers(mesh)), kWall) << at << ": her mesh " << mesh << " goes into the wall";
      for (int32_t mesh = 0; mesh < t.mesh_count; ++mesh)
        EXPECT_LE(Front(PosedPoints(lever, mesh, MeshVertices(kObjLever, mesh))), kWall)
            << at << ": the lever's mesh " << mesh << " goes into the wall";
      const Vec hand = Middle(hers(kRightHand));
      const Vec held = PosedPoints(lever, 1, {grip_middle})[0];
      if (f >= kSwingFrom && f <= kSwingTo) {
        EXPECT_LE(Distance(hand, held), kNear) << at << ": her hand is off the grip";
      }
      // The handle passes through no part of her but the hand and forearm
      // on it: no point along it (between any two of its corners) lies in
      // the box of another part.
      const std::vector<Vec> along = PosedPoints(lever, 1, handle);
      std::vector<Vec> points;
      for (size_t i = 0; i < along.size(); ++i)
        for (size_t j = i; j < along.size(); ++j)
          for (double s = 0; s <= 1; s += 0.25) points.push_back(along[i] + s * (along[j] - along[i]));
      const std::vector<Part> parts = PosedParts(her);
      for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh) {
        if (mesh == kRightHand || mesh == kRightForearm) continue;
        const std::vector<Vec> box = MeshVertices(kObjPlayer, mesh);
        Vec lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
        for (const Vec& v : box) {
          lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
          hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        int32_t inside = 0;
        for (const Vec& p : points) {
          const Vec q = parts[size_t(mesh)].Into(p - Vec{0, 0, kStand});
          inside += q.x > lo.x && q.x < hi.x && q.y > lo.y && q.y < hi.y && q.z > lo.z && q.z < hi.z;
        }
        EXPECT_EQ(inside, 0) << at << ": the handle passes through her mesh " << mesh;
      }
    }
  }
}

}   // namespace

namespace {

TEST_F(HandsTest, HerRightHandReachesThePlateOfAKeyholeAndAPuzzleHole) {
  // Where she works each from (ahead of its origin, in the middle of it
  // across), and its plate's face on the wall: its depth ahead of the
  // origin and its extent across and up.
  constexpr double kWall = 512;
  const struct {
    const char* what;
    int16_t anim;
    double stand, face, x0, x1, y0, y1;
  } uses[] = {{"the key", 44, 362, 488, -60, 60, -820, -700}, {"the puzzle piece", 45, 327, 506, -60, 60, -900, -700}};
  constexpr double kNear = 10, kInside = 2;
  for (const auto& use : uses) {
    const AnimRecord& a = anim_records[use.anim];
    double nearest = 1e9;
    for (int16_t frame = a.first_frame; frame <= a.last_frame; ++frame) {
      const Item her = HerAt(use.anim, frame);
      const std::string at = std::string(use.what) + ", frame " + std::to_string(frame - a.first_frame);
      for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh)
        EXPECT_LE(Front(PosedPoints(her, mesh, MeshVertices(kObjPlayer, mesh))) + use.stand, kWall)
            << at << ": her mesh " << mesh << " goes into the wall";
      const std::vector<Vec> hand = PosedPoints(her, kRightHand, MeshVertices(kObjPlayer, kRightHand));
      const double front = Front(hand) + use.stand;
      EXPECT_LE(front, use.face + kInside) << at << ": her hand goes into the plate";
      const Vec middle = Middle(hand);
      if (middle.x > use.x0 && middle.x < use.x1 && middle.y > use.y0 && middle.y < use.y1)
        nearest = std::min(nearest, use.face - front);
    }
    EXPECT_LE(nearest, kNear) << use.what << ": her hand never reaches the plate";
  }
}

}   // namespace
