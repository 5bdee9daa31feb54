/*
 * These tests check the line records that the health and air meters put on the draw list, using a
 * 320x200 view window and a list emptied before each test. Lines turns each record's fields 1-5
 * into two end points and a colour, together with the entry's sort key, so whole lines can be
 * compared. Each meter draws seven background rows under key -100, two frame lines in colour 17
 * and two in colour 19, then five fill rows under key -400 whose length follows the percentage.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/draw_list.h"
#include "render/geometry/view_window.h"
#include "render/meters.h"
#include "tests/support/machine_fixture.h"

namespace {

struct Line {
  int16_t x1, y1, x2, y2, colour;
  int32_t key;
  bool operator==(const Line&) const = default;
};

std::vector<Line> Lines() {
  std::vector<Line> out;
  for (int32_t i = 0; i < draw_list_count; ++i) {
    const int16_t* r = draw_list[i].record;
    // Field 0 of each record is not part of the line and is skipped.
    out.push_back({r[1], r[2], r[3], r[4], r[5], draw_list[i].key});
  }
  return out;
}

class MetersTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    SetupViewWindow(0, 0, 320, 200, 10, 20480, 80, 320, nullptr);
    ResetDrawList();
  }
};

// The fill starts at x 8 and spans up to 100 units inside the frame (6 to 110). At 50 percent it
// ends at 58, and each of its five rows has its own colour.
TEST_F(MetersTest, HealthBarLinesColoursAndKeys) {
  S_DrawHealthMeter(50);
  const std::vector<Line> lines = Lines();
  ASSERT_EQ(lines.size(), 7u + 4u + 5u);
  EXPECT_EQ(lines[0], (Line{7, 7, 109, 7, 0, -100}));
  EXPECT_EQ(lines[6], (Line{7, 13, 109, 13, 0, -100}));
  EXPECT_EQ(lines[7], (Line{6, 14, 110, 14, 17, -200}));
  EXPECT_EQ(lines[8], (Line{110, 6, 110, 14, 17, -200}));
  EXPECT_EQ(lines[9], (Line{6, 6, 110, 6, 19, -300}));
  EXPECT_EQ(lines[10], (Line{6, 6, 6, 14, 19, -300}));
  const int16_t colours[5] = {8, 11, 8, 6, 24};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[11 + i], (Line{8, int16_t(8 + i), 58, int16_t(8 + i), colours[i], -400}));
}

// The air meter is the health meter mirrored against the right edge, with fill colours 32 at the
// top down to 21 at the bottom.
TEST_F(MetersTest, AirBarSitsAtTheRightEdge) {
  S_DrawAirMeter(100);
  const std::vector<Line> lines = Lines();
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], (Line{320 - 111, 7, 320 - 9, 7, 0, -100}));
  EXPECT_EQ(lines[7], (Line{320 - 112, 14, 320 - 8, 14, 17, -200}));
  EXPECT_EQ(lines[10], (Line{320 - 112, 6, 320 - 112, 14, 19, -300}));
  EXPECT_EQ(lines[11], (Line{320 - 110, 8, 320 - 10, 8, 32, -400}));
  EXPECT_EQ(lines[15].colour, 21);
}

// A zero or negative percentage draws no fill rows, leaving 11 lines. A value of 250 is held to
// 100, ending at 108, and 1 percent ends at 9, one unit past the start at 8.
TEST_F(MetersTest, EmptyAndOutOfRangeBars) {
  const struct {
    bool health;
    int32_t percent;
    size_t lines;
    int16_t fill_end;   // x2 of the first fill line
  } cases[] = {{true, 0, 11, 0},   {true, -20, 11, 0},   {false, 0, 11, 0},
               {false, -1, 11, 0}, {true, 250, 16, 108}, {true, 1, 16, 9}};
  for (const auto& c : cases) {
    ResetDrawList();
    if (c.health) {
      S_DrawHealthMeter(c.percent);
    } else {
      S_DrawAirMeter(c.percent);
    }
    const std::vector<Line> lines = Lines();
    ASSERT_EQ(lines.size(), c.lines) << c.health << " " << c.percent;
    if (c.lines == 16) {
      EXPECT_EQ(lines[11].x2, c.fill_end) << c.percent;   // never past the frame
    }
  }
}

}   // namespace
