#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kernel/world/floor_data.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/sectors.h"
#include "tests/world/world_fixture.h"

using namespace level_writer;

namespace {

class HeightsTest : public WorldTest {
 protected:
  // One open room of 3 x 3 sectors at the origin, floor at 1024 and ceiling
  // at -2048, with `entries` as the floor data of the middle sector.
  void LoadMiddleSector(std::vector<std::vector<uint16_t>> entries) {
    LevelPlan plan;
    plan.AddRoom(0, 0, 3, 3, 1024, -2048, false);
    plan.SetFloorData(0, 1, 1, std::move(entries));
    AddPlayer(plan, 0, 0, 0);
    LoadPlan(plan);
  }
  static const Sector* Middle() { return SectorOf(0, 1, 1); }
};

// Offsets inside the middle sector (1024..2047 on both axes).
struct SlopePoint {
  int32_t xo, zo, height;
};
struct SlopeCase {
  int8_t tilt_x, tilt_z;
  int32_t kind;
  std::vector<SlopePoint> points;
};

TEST_F(HeightsTest, FloorSlopesAtSamplePoints) {
  // The floor byte gives the highest point; a tilt of t lowers the floor by
  // t x 1023 >> 2 across the sector, rounding toward smaller y.
  const SlopeCase cases[] = {
      {2, 0, 1, {{1023, 0, 1024}, {0, 0, 1535}, {0, 1023, 1535}, {512, 512, 1279}}},
      {-2, 0, 1, {{0, 0, 1024}, {1023, 0, 1536}, {512, 512, 1280}}},
      {0, 3, 2, {{0, 0, 1791}, {0, 1023, 1024}, {512, 512, 1407}}},
      {0, -1, 1, {{0, 0, 1024}, {0, 1023, 1280}, {512, 512, 1152}}},
      {1, -1, 1, {{0, 0, 1279}, {1023, 0, 1024}, {0, 1023, 1535}, {1023, 1023, 1280}}},
      {-2, 2, 1, {{0, 0, 1535}, {1023, 0, 2047}, {0, 1023, 1024}, {1023, 1023, 1536}}},
  };
  for (const SlopeCase& c : cases) {
    ResetLevelTables();
    LoadMiddleSector({FloorSlope(c.tilt_x, c.tilt_z)});
    for (const SlopePoint& p : c.points) {
      EXPECT_EQ(GetHeight(Middle(), 1024 + p.xo, 0, 1024 + p.zo), p.height)
          << int(c.tilt_x) << "," << int(c.tilt_z) << " at " << p.xo << "," << p.zo;
      EXPECT_EQ(floor_slope_kind, c.kind);
      EXPECT_EQ(last_trigger_entry, nullptr);
    }
  }
}

TEST_F(HeightsTest, CeilingSlopesAtSamplePointsAfterAFloorSlope) {
  // The ceiling byte gives the lowest point of the ceiling.
  const SlopeCase cases[] = {
      {2, 0, 0, {{0, 0, -2048}, {1023, 0, -2559}, {512, 512, -2304}}},
      {0, -2, 0, {{0, 0, -2048}, {0, 1023, -2560}, {512, 512, -2304}}},
      {-1, 1, 0, {{0, 0, -2559}, {1023, 0, -2303}, {0, 1023, -2304}, {1023, 1023, -2048}}},
  };
  for (const SlopeCase& c : cases) {
    ResetLevelTables();
    LoadMiddleSector({FloorSlope(1, 0), CeilingSlope(c.tilt_x, c.tilt_z)});
    for (const SlopePoint& p : c.points) {
      EXPECT_EQ(GetCeiling(Middle(), 1024 + p.xo, 0, 1024 + p.zo), p.height)
          << int(c.tilt_x) << "," << int(c.tilt_z) << " at " << p.xo << "," << p.zo;
      // The floor slope in front of it still counts for the floor.
      EXPECT_EQ(GetHeight(Middle(), 1024 + p.xo, 0, 1024 + p.zo), 1024 + ((1023 - p.xo) >> 2));
    }
  }
}

TEST_F(HeightsTest, GentleSlopesOnlyLeavesSteepSlopesOut) {
  LoadMiddleSector({FloorSlope(3, 0), CeilingSlope(0, 4)});
  gentle_slopes_only = 1;
  EXPECT_EQ(GetHeight(Middle(), 1024, 0, 1024), 1024);
  EXPECT_EQ(floor_slope_kind, 0);
  EXPECT_EQ(GetCeiling(Middle(), 1024, 0, 1024), -2048);
  gentle_slopes_only = 0;
  EXPECT_EQ(GetHeight(Middle(), 1024, 0, 1024), 1024 + 767);
  EXPECT_EQ(floor_slope_kind, 2);
  EXPECT_EQ(GetCeiling(Middle(), 1024, 0, 1024), -2048 - 1023);
}

// A bridge's routines: the floor at the bridge's own height, the ceiling
// 256 below it.
void BridgeFloor(Item* item, int32_t, int32_t, int32_t, int16_t* height) { *height = int16_t(item->pose.y); }
void BridgeCeiling(Item* item, int32_t, int32_t, int32_t, int16_t* height) { *height = int16_t(item->pose.y + 256); }

TEST_F(HeightsTest, ObjectsNamedByATriggerChangeTheHeightsAndTheEntryIsRemembered) {
  LevelPlan plan;
  const int16_t lower = plan.AddRoom(0, 0, 3, 3, 1024, -1024, false);
  const int16_t upper = plan.AddRoom(0, 0, 3, 3, -1024, -3072, false);
  StackRooms(plan, lower, upper, 1, 1);
  plan.AddModel(kObjFlatBridge, 1, 1, 0);
  AddPlayer(plan, lower, 0, 0);
  const int16_t bridge = plan.AddItem(kObjFlatBridge, lower, 1536, -300, 1536);
  // A camera action's extra word sits between the object actions.
  plan.cameras.push_back({0, 0, 0, 0, 0});
  plan.SetFloorData(lower, 1, 1,
                    {DeadlyFloor(), Trigger(8, 0, {CameraAction(0, 0, false, 0), TriggerAction(0, bridge)})});
  LoadPlan(plan);
  object_types[kObjFlatBridge].floor = BridgeFloor;

  // Asked from the room above, both queries end in the lower room's sector.
  const Sector* top = SectorOf(upper, 1, 1);
  EXPECT_EQ(GetHeight(top, 1536, -500, 1536), -300);
  ASSERT_NE(last_trigger_entry, nullptr);
  EXPECT_EQ(*last_trigger_entry & 0xff, 5);   // the deadly floor, met first
  // The ceiling comes from the top room's sector, then the bridge's routine.
  EXPECT_EQ(GetCeiling(SectorOf(lower, 1, 1), 1536, -500, 1536), -3072);
  object_types[kObjFlatBridge].ceiling = BridgeCeiling;
  EXPECT_EQ(GetCeiling(SectorOf(lower, 1, 1), 1536, -500, 1536), -300 + 256);
  EXPECT_EQ(GetCeiling(top, 1536, -500, 1536), -300 + 256);
  // Elsewhere the rooms' own heights hold and there is no trigger.
  EXPECT_EQ(GetHeight(SectorOf(lower, 0, 0), 512, 0, 512), 1024);
  EXPECT_EQ(last_trigger_entry, nullptr);
}

TEST_F(HeightsTest, AnUnknownEntryTypeEndsTheProgram) {
  LoadMiddleSector({FloorSlope(1, 1)});
  floor_words[Middle()->floor_index] = 0x8009;   // damaged after the loader checked it
  EXPECT_THAT(FatalText([] { GetHeight(Middle(), 1500, 0, 1500); }), ::testing::HasSubstr("GetHeight(): Unknown type"));
  LoadMiddleSector({FloorSlope(1, 1)});
  floor_words[Middle()->floor_index] = 0x8000;
  EXPECT_THAT(FatalText([] { GetCeiling(Middle(), 1500, 0, 1500); }),
              ::testing::HasSubstr("GetCeiling(): Unknown type"));
}

}   // namespace
