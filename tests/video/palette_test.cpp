/*
 * Drives palette fades and direct DAC writes on the headless machine and checks the emulated DAC
 * table tick by tick. The fixture registers a 60 Hz timer event so tick_count advances as
 * HeadlessAdvance runs, and builds three 768-byte palettes of 256 RGB triples in the range 0..63.
 * Show gives each test an exact starting palette. Fades are then started with StartPaletteFade and
 * observed through shown_palette, start_palette and DacTable.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/machine/timer_service.h"
#include "platform/machine/video.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"

namespace {

class PaletteTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // RunToTick only ends if this event moves tick_count forward.
    TimerAddEvent(60, TimerTick);
    // (i * 5) % 64 keeps every byte in 0..63; byte 13, for example, is 65 % 64 = 1.
    for (int i = 0; i < 768; ++i) colours_[i] = uint8_t((i * 5) % 64);
    std::memset(black_, 0, sizeof black_);
    std::memset(white_, 63, sizeof white_);
  }
  // Runs the machine until the 60 Hz tick has counted to `tick`.
  static void RunToTick(int32_t tick) {
    while (tick_count < tick) HeadlessAdvance(1000000);
  }
  static std::vector<uint8_t> Dac() { return std::vector<uint8_t>(DacTable(), DacTable() + 768); }
  static std::vector<uint8_t> Of(const uint8_t* p) { return std::vector<uint8_t>(p, p + 768); }
  // Shows `palette` exactly, as the game does with a one-step fade.
  void Show(const uint8_t* palette) {
    StartPaletteFade(1, palette);
    // Two ticks are needed because the DAC takes the computed blend one tick after it is made.
    RunToTick(tick_count + 2);
    ASSERT_EQ(Dac(), Of(palette));
  }
  uint8_t colours_[768];
  uint8_t black_[768];
  uint8_t white_[768];
};

TEST_F(PaletteTest, TwentyTickFadeReachesItsTargetOnTick21) {
  Show(white_);
  const int32_t start = tick_count;
  StartPaletteFade(20, black_);
  std::vector<uint8_t> before = Dac();
  for (int32_t n = 1; n <= 21; ++n) {
    RunToTick(start + n);
    const std::vector<uint8_t> now = Dac();
    // Because of that lag, tick n shows the blend of n - 1 steps: tick 1 still shows white, and
    // the twentieth step reaches the DAC on tick 21.
    if (n == 1) {
      EXPECT_EQ(now, Of(white_)) << "the first tick shows the blend of no tick";
    } else if (n <= 20) {
      EXPECT_LT(now[0], before[0]) << "tick " << n << " darkens";
      EXPECT_NE(now, Of(black_)) << "tick " << n;
    } else {
      EXPECT_EQ(now, Of(black_)) << "exactly black from tick 21";
    }
    before = now;
  }
  EXPECT_EQ(fade_active, 0);
  EXPECT_EQ(fade_done, 1);
}

TEST_F(PaletteTest, BlendIsFlooredAndLagsOneTick) {
  Show(white_);
  const int32_t start = tick_count;
  StartPaletteFade(20, black_);
  RunToTick(start + 1);
  EXPECT_EQ(shown_palette[0], 60);   // 63 + floor(-63 * 12 / 256)
  EXPECT_EQ(DacTable()[0], 63);
  RunToTick(start + 2);
  EXPECT_EQ(DacTable()[0], 60);
}

TEST_F(PaletteTest, WaitPaletteFadeEndsWithTheFade) {
  Show(colours_);
  const int32_t start = tick_count;
  StartPaletteFade(60, black_);
  WaitPaletteFade();
  // Sixty steps plus the one-tick lag give 61 ticks.
  EXPECT_EQ(tick_count - start, 61);
  EXPECT_EQ(Dac(), Of(black_));
}

TEST_F(PaletteTest, DegenerateStepCountsStillEnd) {
  // One step takes two ticks; zero and negative counts behave as one
  // instead of dividing by zero or never ending.
  for (int32_t steps : {1, 0, -5}) {
    Show(black_);
    const int32_t start = tick_count;
    StartPaletteFade(steps, colours_);
    WaitPaletteFade();
    EXPECT_EQ(tick_count - start, 2) << steps;
    EXPECT_EQ(Dac(), Of(colours_)) << steps;
  }
}

TEST_F(PaletteTest, SecondFadeStartsFromTheColoursOnScreen) {
  Show(white_);
  const int32_t start = tick_count;
  StartPaletteFade(20, black_);
  RunToTick(start + 6);
  const std::vector<uint8_t> blend = Of(shown_palette);
  ASSERT_NE(blend, Of(white_));
  StartPaletteFade(10, colours_);
  // The second fade starts from the blend reached so far, not from white or from the first fade's
  // target.
  EXPECT_EQ(Of(start_palette), blend);
  WaitPaletteFade();
  EXPECT_EQ(Dac(), Of(colours_));
  // After a finished fade the next one starts from its exact target.
  StartPaletteFade(10, black_);
  EXPECT_EQ(Of(start_palette), Of(colours_));
}

TEST_F(PaletteTest, SetDacEntryWritesOneColour) {
  SetDacEntry(7, 10, 20, 30);
  SetDacEntry(255, 63, 0, 1);
  SetDacEntry(256, 5, 5, 5);   // outside the table: nothing
  SetDacEntry(-1, 5, 5, 5);
  const struct {
    int index;
    uint8_t r, g, b;
  } want[] = {{7, 10, 20, 30}, {255, 63, 0, 1}, {0, 0, 0, 0}, {6, 0, 0, 0}, {8, 0, 0, 0}};
  for (const auto& w : want) {
    EXPECT_EQ(DacTable()[w.index * 3], w.r) << w.index;
    EXPECT_EQ(DacTable()[w.index * 3 + 1], w.g) << w.index;
    EXPECT_EQ(DacTable()[w.index * 3 + 2], w.b) << w.index;
  }
}

TEST_F(PaletteTest, WriteDacPaletteWaitsForTheRetrace) {
  HeadlessAdvance(3000000);   // somewhere outside a retrace
  uint8_t three[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  WriteDacPalette(10, 3, three);
  EXPECT_TRUE(VgaInVerticalRetrace());
  // Entry 10 starts at byte 30, so the nine bytes fill bytes 30..38 and entry 12's blue byte holds
  // 9.
  EXPECT_EQ(DacTable()[30], 1);
  EXPECT_EQ(DacTable()[38], 9);
  // Out-of-range requests write nothing past the table.
  WriteDacPalette(255, 5, three);
  // Only the part that fits is written: byte 765 (255 * 3) takes the first value.
  EXPECT_EQ(DacTable()[765], 1);
  WriteDacPalette(300, 1, three);
  WriteDacPalette(-1, 1, three);
}

}   // namespace
