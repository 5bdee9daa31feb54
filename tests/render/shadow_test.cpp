/*
 * Checks that S_DrawObjectShadow enters a single darkened octagon in the draw list for an item on
 * the floor and leaves the matrix stack as it found it. SetUp fixes a 320x200 view window, an
 * empty draw list and a camera behind and above an item at the origin.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "render/draw_list.h"
#include "render/frame_present.h"
#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"
#include "tests/support/machine_fixture.h"

namespace {

class ShadowTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    SetupViewWindow(0, 0, 320, 200, 10, 20480, 80, 320, nullptr);
    ResetDrawList();
    // The camera 1024 units above the floor, looking at the item from behind.
    SetViewLookAt(0, -1024, -2048, 0, 0, 0, 0);
    item_.pose.x = 0;
    item_.pose.z = 0;
    item_.floor = 0;
  }
  Item item_{};
  const int16_t box_[6] = {-100, 100, -300, 0, -50, 50};
};

TEST_F(ShadowTest, OctagonUnderTheItemIsDarkened) {
  S_DrawObjectShadow(1024, box_, &item_);
  ASSERT_EQ(draw_list_count, 1);
  const int16_t* r = draw_list[0].record;
  EXPECT_EQ(r[0], kPrimDarken);
  EXPECT_EQ(r[1], 24);
  // As in a dark box record, word 2 is the corner count, eight for an octagon, and the x, y pairs
  // follow from word 3.
  EXPECT_EQ(r[2], 8);
  std::set<std::pair<int16_t, int16_t>> points;
  for (int i = 0; i < 8; ++i) points.insert({r[3 + i * 2], r[4 + i * 2]});
  EXPECT_EQ(points.size(), 8u);              // eight distinct corners on screen
  EXPECT_EQ(matrix_top, &matrix_stack[0]);   // the matrix was popped
}

TEST_F(ShadowTest, SizeZeroDrawsNoArea) {
  // Size 0 may enter nothing or one record; if it enters one, all eight corners must land on the
  // same screen point.
  S_DrawObjectShadow(0, box_, &item_);
  if (draw_list_count == 1) {
    const int16_t* r = draw_list[0].record;
    for (int i = 1; i < 8; ++i) {
      EXPECT_EQ(r[3 + i * 2], r[3]);
      EXPECT_EQ(r[4 + i * 2], r[4]);
    }
  }
  EXPECT_EQ(matrix_top, &matrix_stack[0]);
}

}   // namespace
