#include <gtest/gtest.h>

#include "frontend/overlay.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "render/draw_list.h"
#include "render/frame_present.h"
#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"
#include "tests/support/machine_fixture.h"

namespace {

class FramePresentTest : public MachineTest {};

TEST_F(FramePresentTest, AFrameLastsAtLeastTwoTicksAndReportsWhatItTook) {
  const struct {
    const char* what;
    int32_t ticks_since_last;   // when the frame is ready
    int32_t tick_step;          // how far the counter moves at each change
    int32_t waited;             // ticks S_PresentFrame waits
    int32_t reported;
    int32_t worked = 0;   // ticks the frame's making took with nothing delivered meanwhile
  } cases[] = {
      {"ready at once", 0, 1, 2, 2},
      {"one tick in", 1, 1, 1, 2},
      {"two ticks in", 2, 1, 0, 2},
      {"slow frame", 5, 1, 0, 5},
      {"long stall", 25, 1, 0, 25},
      // Each change counts once, however far the counter moved.
      {"counter jumps by 3", 0, 3, 2, 2},
      // The ticks that fell due while the frame was made count, each one,
      // as the timer's interrupts counted them while it was made.
      {"made in a tick", 0, 1, 1, 2, 1},
      {"made in three ticks", 0, 1, 0, 3, 3},
      {"made in twelve ticks", 0, 1, 0, 12, 12},
  };
  for (const auto& c : cases) {
    AllModulesToProgramStart();
    TimerAddEvent(60, TimerTick);
    static int32_t extra;
    extra = c.tick_step - 1;
    tick_hook = [] { tick_count = tick_count + extra; };
    HeadlessAdvance(30 * kNsPerTick + kNsPerTick / 2);   // between two ticks
    last_frame_tick = tick_count - c.ticks_since_last;
    HeadlessWork(c.worked * kNsPerTick);
    const int64_t start = MachineNowNs();
    EXPECT_EQ(S_PresentFrame(), c.reported) << c.what;
    EXPECT_EQ((MachineNowNs() - start + kNsPerTick / 2) / kNsPerTick, c.waited) << c.what;
    EXPECT_EQ(last_frame_tick, tick_count) << c.what;
  }
}

class BoundsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    SetupViewWindow(0, 0, 320, 200, 10, 20480, 80, 320, nullptr);
    SetViewLookAt(0, 0, 0, 0, 0, 1000, 0);   // at the origin, looking along +z
  }
  // The answer for a box of half size `half` whose centre is at (x, y, z).
  static int32_t Visibility(int32_t x, int32_t y, int32_t z, int16_t half = 100) {
    MatrixPush();
    MatrixTranslateWorld(x, y, z);
    const int16_t box[6] = {int16_t(-half), half, int16_t(-half), half, int16_t(-half), half};
    const int32_t answer = S_GetBoundsVisibility(box);
    MatrixPop();
    return answer;
  }
  // World x (or y) at depth `z` that projects to `pixels` from the centre.
  static int32_t AtPixels(int32_t pixels, int32_t z) { return pixels * z / focal_length; }
};

TEST_F(BoundsTest, BoxesAgainstTheWindow) {
  const int32_t d = 2048;
  const struct {
    const char* what;
    int32_t x, y, z;
    int32_t expected;
  } cases[] = {
      {"wholly inside", 0, 0, d, 1},
      {"behind the camera", 0, 0, -d, 0},
      {"beyond far", 0, 0, 20480 + 200, 0},
      {"straddling far", 0, 0, 20480 - 50, -1},
      {"straddling near", 0, 0, 60, -1},
      {"straddling the left edge", -AtPixels(160, d), 0, d, -1},
      {"straddling the right edge", AtPixels(159, d), 0, d, -1},
      {"straddling the top edge", 0, -AtPixels(100, d), d, -1},
      {"straddling the bottom edge", 0, AtPixels(99, d), d, -1},
      {"wholly left", -AtPixels(400, d), 0, d, 0},
      {"wholly right", AtPixels(400, d), 0, d, 0},
      {"wholly above", 0, -AtPixels(300, d), d, 0},
      {"wholly below", 0, AtPixels(300, d), d, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Visibility(c.x, c.y, c.z), c.expected) << c.what;
}

TEST_F(BoundsTest, TheRoomClipRectangleNarrowsWhatIsVisible) {
  // A portal showing only the right half of the window.
  clip_left = 170;
  EXPECT_EQ(Visibility(-AtPixels(60, 2048), 0, 2048), 0);
  // Wholly visible still means inside the window, not the clip rectangle.
  EXPECT_EQ(Visibility(AtPixels(30, 2048), 0, 2048), 1);
  EXPECT_EQ(S_GetBoundsVisibility(nullptr), 0);
}

class BoltTest : public BoundsTest {
 protected:
  void SetUp() override {
    BoundsTest::SetUp();
    ResetDrawList();
    overlay_colours[kOverlayBlue] = 77;
    overlay_colours[kOverlayWhite] = 99;
  }
  static constexpr int32_t kDepth = 2048 << kViewDepthShift;
};

TEST_F(BoltTest, ASegmentIsABlueQuadWithAWhiteCoreOverIt) {
  S_DrawBoltSegment(0, -100 << kViewDepthShift, kDepth, 200 << kViewDepthShift, 100 << kViewDepthShift, kDepth + 16384,
                    32);
  ASSERT_EQ(draw_list_count, 2);
  const int16_t* quad = draw_list[0].record;
  EXPECT_EQ(quad[0], kPrimGouraud);
  EXPECT_EQ(quad[1], 77);
  EXPECT_EQ(quad[2], 4);
  EXPECT_EQ(draw_list[0].key, kDepth + 16384);
  EXPECT_LT(quad[4], quad[10]);   // the upper end first
  const int16_t* core = draw_list[1].record;
  EXPECT_EQ(core[0], kPrimLine);
  EXPECT_EQ(core[5], 99);
  EXPECT_EQ(draw_list[1].key, kDepth + 16384 - 2);
  // The core runs along the middle of the quad at both ends.
  const int32_t width1 = quad[6] - quad[3];
  EXPECT_EQ(core[1], quad[3] + width1 / 2);
  EXPECT_EQ(core[2], quad[4]);
}

TEST_F(BoltTest, SegmentsOutOfViewAreNotDrawn) {
  const struct {
    const char* what;
    int32_t x1, z1, x2, z2;
  } cases[] = {
      {"one end nearer than near", 0, 5 << kViewDepthShift, 0, kDepth},
      {"one end beyond far", 0, kDepth, 0, 21000 << kViewDepthShift},
      {"left of the window", -4000 << kViewDepthShift, kDepth, -3900 << kViewDepthShift, kDepth},
      {"too far off screen to clip", -2000000000, 20 << kViewDepthShift, 0, kDepth},
  };
  for (const auto& c : cases) {
    ResetDrawList();
    S_DrawBoltSegment(c.x1, 0, c.z1, c.x2, 0, c.z2, 32);
    EXPECT_EQ(draw_list_count, 0) << c.what;
  }
}

}   // namespace
