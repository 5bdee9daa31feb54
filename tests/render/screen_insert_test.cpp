/*
 * Checks the records that the screen insert routines put in the draw list (scaled sprites, dark
 * boxes, lines and bevel boxes) and the nearest-colour palette search. SetUp sets a 320x200 view
 * window and empties the draw list. Each check reads entries back through Records, which copies
 * the first given number of words of each record, kind word first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/palette.h"
#include "render/draw_list.h"
#include "render/geometry/view_window.h"
#include "render/screen.h"
#include "tests/support/machine_fixture.h"

namespace {

class ScreenInsertTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    SetupViewWindow(0, 0, 320, 200, 10, 20480, 80, 320, nullptr);
    ResetDrawList();
  }
  // The fields of the entered records, kind word first, with their keys.
  std::vector<std::vector<int16_t>> Records(int32_t words) const {
    std::vector<std::vector<int16_t>> out;
    for (int32_t i = 0; i < draw_list_count; ++i) out.emplace_back(draw_list[i].record, draw_list[i].record + words);
    return out;
  }
};

TEST_F(ScreenInsertTest, ScaledSpritesAreDroppedOnlyWhollyOutsideTheWindow) {
  // Sprite 3 is 32 wide and 16 tall about its anchor, so at unit scale its edges lie 16 to the
  // left and right of x and 8 above and below y.
  sprite_textures[3] = SpriteTexture{0, 0, 0, 0, 0, -16, -8, 16, 8};   // left, top, right, bottom
  const struct {
    int32_t x, y;
    bool entered;
  } cases[] = {{-17, 50, false},        // right edge at -1
               {-16, 50, true},         // right edge at 0: overlaps the left edge
               {320 + 16, 50, false},   // left edge at the window width
               {319 + 16, 50, true},  {100, -9, false}, {100, 200 + 8, false}, {100, 100, true}};
  for (const auto& c : cases) {
    ResetDrawList();
    // The scales are 16.16 fixed point, so 1 << 16 is unit size; depth is 5.
    InsertScaledScreenSprite(c.x, c.y, 5, 1 << 16, 1 << 16, 3, 4096);
    EXPECT_EQ(draw_list_count, c.entered ? 1 : 0) << c.x << "," << c.y;
  }
  ResetDrawList();
  InsertScaledScreenSprite(100, 100, 5, 2 << 16, 1 << 16, 3, 4096);   // twice as wide
  ASSERT_EQ(draw_list_count, 1);
  // At double width the x extents become -32..32 about 100, giving 68..132, while y stays 92..108;
  // the sprite index and last argument pass through.
  EXPECT_EQ(Records(7)[0], (std::vector<int16_t>{kPrimSprite, 68, 92, 132, 108, 3, 4096}));
  EXPECT_EQ(draw_list[0].key, 40);   // depth x 8
  ResetDrawList();
  // Extents are divided by 8: -16..16 becomes -2..2, giving 98..102, and -8..8 becomes -1..1,
  // giving 99..101.
  InsertScaledScreenSpriteSmall(100, 100, 5, 1 << 16, 1 << 16, 3, 7);   // extents / 8
  EXPECT_EQ(Records(7)[0], (std::vector<int16_t>{kPrimSprite, 98, 99, 102, 101, 3, 7}));
  ResetDrawList();
  // Sprite indices at or past kMaxSpriteTextures, and negative ones, enter nothing.
  InsertScaledScreenSprite(100, 100, 5, 1 << 16, 1 << 16, kMaxSpriteTextures, 0);   // no such sprite
  InsertScaledScreenSprite(100, 100, 5, 1 << 16, 1 << 16, -1, 0);
  EXPECT_EQ(draw_list_count, 0);
}

TEST_F(ScreenInsertTest, DarkBoxAndLine) {
  // Depth 3 gives key 24 (depth times 8, as for sprites), which is also word 1; word 2 is the
  // corner count, 4, and the corners run from (10,20) by width 30 and height 40 to (40,60).
  InsertDarkBox(10, 20, 3, 30, 40);
  // The end point is the start plus (10,-3), giving (15,3); the colour 0x1FF is kept to its low
  // byte, 0xFF, and depth 2 gives key 16.
  InsertScreenLine(5, 6, 2, 10, -3, 0x1FF);
  ASSERT_EQ(draw_list_count, 2);
  EXPECT_EQ(std::vector<int16_t>(draw_list[0].record, draw_list[0].record + 11),
            (std::vector<int16_t>{kPrimDarken, 24, 4, 10, 20, 40, 20, 40, 60, 10, 60}));
  EXPECT_EQ(draw_list[0].key, 24);
  EXPECT_EQ(std::vector<int16_t>(draw_list[1].record, draw_list[1].record + 6),
            (std::vector<int16_t>{kPrimLine, 5, 6, 15, 3, 0xFF}));
  EXPECT_EQ(draw_list[1].key, 16);
}

TEST_F(ScreenInsertTest, BevelBoxLinesDifferBetweenThePrograms) {
  // x 10, y 20, w 30, h 40; the first three lines of each program.
  const struct {
    bool software_only;
    std::vector<std::vector<int16_t>> first_lines;
  } cases[] = {
      {false, {{kPrimLine, 10, 19, 42, 19, 15}, {kPrimLine, 10, 20, 41, 20, 31}, {kPrimLine, 40, 20, 40, 61, 15}}},
      {true, {{kPrimLine, 10, 19, 41, 19, 15}, {kPrimLine, 10, 20, 40, 20, 31}, {kPrimLine, 40, 20, 40, 60, 15}}},
  };
  // With software_only_build clear, each of the first three lines ends one pixel further than with
  // it set: 42 against 41, 41 against 40, 61 against 60.
  for (const auto& c : cases) {
    software_only_build = c.software_only;
    ResetDrawList();
    InsertBevelBox(10, 20, 1, 30, 40);
    ASSERT_EQ(draw_list_count, 8);
    const auto records = Records(6);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(records[i], c.first_lines[i]) << c.software_only << " line " << i + 1;
    // The last line runs up the left side, dark.
    EXPECT_EQ(records[7][1], 10);
    EXPECT_EQ(records[7][5], 31);
  }
}

TEST_F(ScreenInsertTest, NearestColourTakesTheFirstOfEquals) {
  for (int i = 0; i < 768; ++i) level_palette[i] = 63;
  level_palette[3 * 5 + 0] = 0;   // entry 5 and 9 are black, 200 is (10, 20, 30)
  level_palette[3 * 5 + 1] = 0;
  level_palette[3 * 5 + 2] = 0;
  level_palette[3 * 9 + 0] = 0;
  level_palette[3 * 9 + 1] = 0;
  level_palette[3 * 9 + 2] = 0;
  level_palette[3 * 200 + 0] = 10;
  level_palette[3 * 200 + 1] = 20;
  level_palette[3 * 200 + 2] = 30;
  // Entries 5 and 9 are both exact matches for black; the lower index wins.
  EXPECT_EQ(S_FindNearestColour(0, 0, 0), 5);
  EXPECT_EQ(S_FindNearestColour(43, 83, 120), 200);   // 10, 20, 30 after / 4
  // 255 / 4 is 63, which every untouched entry holds, so the lowest of them, entry 0, wins.
  EXPECT_EQ(S_FindNearestColour(255, 255, 255), 0);
  // S_SetGamma only hands its argument back here.
  EXPECT_EQ(S_SetGamma(7), 7);
}

}   // namespace
