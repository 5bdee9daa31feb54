/*
 * Tests the 32-slot text table and its drawing. AddTextString fills a slot, and setter routines
 * change its scale, alignment, flashing, background and outline. DrawTextStrings turns each active
 * slot into draw-list records, which Sprites and Count read back. The fixture builds a 320x200
 * view and a 110-sprite font whose sprite numbers start at 10. A null slot, returned when the
 * table is full, is accepted and ignored by every routine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/text.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "kernel/world/system.h"
#include "platform/platform.h"
#include "render/draw_list.h"
#include "render/frame_present.h"
#include "render/geometry/view_window.h"
#include "tests/support/machine_fixture.h"

namespace {

// Subtracting this from a record's sprite number gives the glyph index.
constexpr int32_t kFontFirstSprite = 10;

// A font whose glyph sprites stand on the baseline, as wide as the glyph.
class TextTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    SetupViewWindow(0, 0, 320, 200, 10, 20480, 80, 320, nullptr);
    game_surface.rect_w = 320;
    game_surface.rect_h = 200;
    // The font object's mesh fields point at the 110 sprites set up below. The count is stored
    // negative, as the code here sets it.
    object_types[kFontObject].mesh_count = -110;
    object_types[kFontObject].first_mesh = kFontFirstSprite;
    for (int32_t g = 0; g < 110; ++g)
      sprite_textures[kFontFirstSprite + g] = SpriteTexture{0, 0, 0, 0, 0, 0, -12, 8, 0};
    ResetTextStrings();
    ResetDrawList();
    // One tick per draw lets the flashing test count ticks exactly. TearDown restores 2.
    frame_ticks = 1;
  }
  void TearDown() override {
    frame_ticks = 2;   // what a presented frame takes, for the tests after
    MachineTest::TearDown();
  }
  struct Sprite {
    int32_t x, y, glyph;
  };
  // In a sprite record, fields 1 and 2 are x and y, and field 5 is the sprite number.
  std::vector<Sprite> Sprites() const {
    std::vector<Sprite> out;
    for (int32_t i = 0; i < draw_list_count; ++i) {
      const int16_t* r = draw_list[i].record;
      if (r[0] == kPrimSprite) out.push_back({r[1], r[2], r[5] - kFontFirstSprite});
    }
    return out;
  }
  int32_t Count(int16_t kind) const {
    int32_t n = 0;
    for (int32_t i = 0; i < draw_list_count; ++i) n += draw_list[i].record[0] == kind;
    return n;
  }
};

TEST_F(TextTest, WidthSumsGlyphsAndSpacingAndRoundsDownToEven) {
  const struct {
    const char* text;
    int32_t scale;
    int32_t width;
  } cases[] = {
      {"A", 0x10000, 14},           // 14 + 1 - 1
      {"AB", 0x10000, 26},          // 15 + 12 - 1
      {"i", 0x10000, 4},            // 5: rounded down
      {"A A", 0x10000, 34},         // 15 + 6 + 15 - 1 = 35
      {"AA", 0x8000, 12},           // 7 + 7 - 1 (the spacing taken off unscaled)
      {"A\x80\xff", 0x10000, 14},   // above 126: nothing
      {"A\x0c\x1f", 0x10000, 14},   // 11-31: nothing
      {"\x01", 0x10000, 6},         // the small digit 0: glyph 82, 7 wide
      {"(", 0x10000, 6},            // measured though it does not advance when drawn
      {"", 0x10000, -2},            // -1 rounded down to even
  };
  // Each case is added, measured and removed, so the table never fills across cases.
  for (const auto& c : cases) {
    TextSlot* s = AddTextString(0, 0, 0, c.text);
    SetTextScale(s, c.scale, 0x10000);
    EXPECT_EQ(GetTextWidth(s), c.width) << c.text;
    RemoveTextString(s);
  }
  // A null slot measures as zero width.
  EXPECT_EQ(GetTextWidth(nullptr), 0);
}

// Worked values: centred, (320 - 26) / 2 = 147. Right-aligned, 320 - 17 - 26 = 277.
// Bottom-aligned, 200 - 15 = 185. Centred vertically, 100 + 4 = 104.
TEST_F(TextTest, PlacementAgainstTheScreenRectangle) {
  // "AB" is 26 wide on a 320x200 rectangle.
  const struct {
    int32_t x, y;
    uint32_t flags;
    int32_t px, py;
  } cases[] = {
      {10, 30, 0, 10, 30},
      {0, 30, kTextCentreH, 147, 30},
      {5, 30, kTextCentreH, 152, 30},                // x shifts the centred text
      {-17, 30, kTextRight, 277, 30},                // right end 17 pixels in from the edge
      {5, 30, kTextCentreH | kTextRight, 152, 30},   // centring wins
      {10, -15, kTextBottom, 10, 185},
      {10, 4, kTextCentreV, 10, 104},
      {10, 4, kTextCentreV | kTextBottom, 10, 104},
  };
  for (const auto& c : cases) {
    ResetTextStrings();
    ResetDrawList();
    TextSlot* s = AddTextString(c.x, c.y, 0, "AB");
    CentreTextH(s, (c.flags & kTextCentreH) != 0);
    CentreTextV(s, (c.flags & kTextCentreV) != 0);
    AlignTextRight(s, (c.flags & kTextRight) != 0);
    AlignTextBottom(s, (c.flags & kTextBottom) != 0);
    DrawTextStrings();
    const auto sprites = Sprites();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].x, c.px) << c.x << " " << c.flags;
    // Adding back the sprites' -12 offset gives the baseline y that was asked for.
    EXPECT_EQ(sprites[0].y - (-12), c.py) << c.y << " " << c.flags;
    // A advances 14 + 1 = 15 pixels.
    EXPECT_EQ(sprites[1].x, c.px + 15);
    EXPECT_EQ(sprites[0].glyph, 0);
    EXPECT_EQ(sprites[1].glyph, 1);
  }
}

TEST_F(TextTest, FlashingShowsForRateTicksAndHidesForRateTicks) {
  // Flashing must last 20 ticks per phase whether a frame takes one tick or two. Run 0 is skipped
  // because it may start partway through a phase.
  for (const int32_t ticks : {1, 2}) {
    ResetTextStrings();
    frame_ticks = ticks;
    TextSlot* s = AddTextString(10, 30, 0, "A");
    FlashTextString(s, 1, 20);
    std::vector<int32_t> runs;   // lengths in ticks of the shown and hidden phases
    bool shown = true;
    int32_t run = 0;
    for (int32_t frame = 0; frame < 200 / ticks; ++frame) {
      ResetDrawList();
      DrawTextStrings();
      // One record means the text was drawn on this frame.
      const bool now = draw_list_count == 1;
      if (now != shown) {
        runs.push_back(run);
        run = 0;
        shown = now;
      }
      run += ticks;
    }
    ASSERT_GE(runs.size(), 5u);
    for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], 20) << "ticks " << ticks << " run " << i;
    FlashTextString(s, 0, 0);
    ResetDrawList();
    // The list is not reset between draws, so 30 records means every one of the 30 draws showed
    // the text.
    for (int i = 0; i < 30; ++i) DrawTextStrings();
    EXPECT_EQ(draw_list_count, 30);   // steady again
  }
}

TEST_F(TextTest, AFullTableGivesTheNullSlotWhichEveryRoutineIgnores) {
  std::vector<TextSlot*> slots;
  for (int32_t i = 0; i < kTextSlotCount; ++i) slots.push_back(AddTextString(0, i, 0, "x"));
  for (TextSlot* s : slots) EXPECT_NE(s, nullptr);
  // The table holds 32 slots.
  EXPECT_EQ(text_count, 32);
  TextSlot* none = AddTextString(0, 0, 0, "one too many");
  EXPECT_EQ(none, nullptr);
  ChangeTextString(none, "y");
  SetTextScale(none, 1, 1);
  FlashTextString(none, 1, 20);
  AddTextBackground(none, 1, 2, 3, 4, 5, 6, nullptr, 0);
  RemoveTextBackground(none);
  AddTextOutline(none, 1, 4, nullptr, 0);
  RemoveTextOutline(none);
  CentreTextH(none, 1);
  CentreTextV(none, 1);
  AlignTextRight(none, 1);
  AlignTextBottom(none, 1);
  EXPECT_EQ(RemoveTextString(none), 0);
  DrawTextString(none);
  // None of the calls above on the null slot changed the table.
  EXPECT_EQ(text_count, 32);

  // A freed slot is taken again first; removing it twice frees it once.
  EXPECT_EQ(RemoveTextString(slots[5]), 1);
  EXPECT_EQ(RemoveTextString(slots[5]), 0);
  EXPECT_EQ(text_count, 31);
  EXPECT_EQ(AddTextString(0, 0, 0, "again"), slots[5]);
  ResetTextStrings();
  EXPECT_EQ(text_count, 0);
  // After a reset, allocation starts again from slot 0.
  EXPECT_EQ(AddTextString(0, 0, 0, "first"), &text_slots[0]);
}

TEST_F(TextTest, TextsAreCutTo63CharactersAndChangesOnlyReachActiveSlots) {
  const std::string seventy(70, 'k');
  TextSlot* s = AddTextString(0, 0, 0, seventy.c_str());
  // Texts are cut to 63 characters, both when added and when changed.
  EXPECT_EQ(std::string(s->text), seventy.substr(0, 63));
  ChangeTextString(s, (seventy + "zz").c_str());
  EXPECT_EQ(std::string(s->text), seventy.substr(0, 63));
  ChangeTextString(s, "short");
  EXPECT_STREQ(s->text, "short");
  RemoveTextString(s);
  ChangeTextString(s, "ignored");
  // A removed slot ignores changes.
  EXPECT_STREQ(s->text, "short");   // the buffer keeps what it held
  // A null text gives an empty string.
  TextSlot* empty = AddTextString(0, 0, 0, nullptr);
  EXPECT_STREQ(empty->text, "");
}

TEST_F(TextTest, CharactersOutsideTheFontAreSkippedAndSomeDoNotAdvance) {
  const struct {
    const char* text;
    std::vector<int32_t> glyphs;
    std::vector<int32_t> xs;
  } cases[] = {
      {"A\x80\xfe"
       "B",
       {0, 1},
       {10, 25}},   // no glyph above 126
      {"A\x11\x1f"
       "B",
       {0, 1},
       {10, 25}},   // 16-31 skipped
      {"\x0c"
       "A",
       {103, 0},
       {10, 19}},                           // the small A is drawn (and advances 8 + 1)
      {"(A)", {69, 0, 70}, {10, 10, 25}},   // parentheses do not advance
      {"$~A", {77, 67, 0}, {10, 10, 10}},
      {"A B", {0, 1}, {10, 31}},   // space: 6
  };
  // Expected values: A is drawn at 10 and advances 15, so B sits at 25. A space adds 6 more,
  // giving 31. The $ and ~ glyphs do not advance, so A stays at 10.
  for (const auto& c : cases) {
    ResetTextStrings();
    ResetDrawList();
    AddTextString(10, 30, 0, c.text);
    DrawTextStrings();
    std::vector<int32_t> glyphs, xs;
    for (const auto& s : Sprites()) {
      glyphs.push_back(s.glyph);
      xs.push_back(s.x);
    }
    EXPECT_EQ(glyphs, c.glyphs) << c.text;
    EXPECT_EQ(xs, c.xs) << c.text;
  }
}

// The box is 26 + 4 = 30 wide and 16 high, so it runs from 8 to 38 and from 15 to 31. The sized
// box is 60 + 4 = 64 wide around the text's centre, 23, which gives -9 to 55. Its height of 20
// grows downward from 15. Corners split the box into four 15x8 quarters.
TEST_F(TextTest, BackgroundAndOutlineBoxes) {
  // "AB" at (10, 30): the box starts at (8, 15).
  struct Case {
    const char* what;
    int32_t width, height;
    const void* corners;
    bool outline;
    int32_t darks, lines;
    std::vector<int16_t> first_dark;   // the first box's corners
  };
  static const int kTable = 0;
  const Case cases[] = {
      {"plain", 0, 0, nullptr, false, 1, 8, {8, 15, 38, 15, 38, 31, 8, 31}},       // 26 + 4 by 16
      {"sized", 60, 20, nullptr, false, 1, 8, {-9, 15, 55, 15, 55, 35, -9, 35}},   // centred on the text
      {"corners", 0, 0, &kTable, false, 4, 0, {8, 15, 23, 15, 23, 23, 8, 23}},     // four quarters
      {"corners and outline", 0, 0, &kTable, true, 4, 8, {8, 15, 23, 15, 23, 23, 8, 23}},
  };
  for (const auto& c : cases) {
    ResetTextStrings();
    ResetDrawList();
    TextSlot* s = AddTextString(10, 30, 5, "AB");
    AddTextBackground(s, c.width, c.height, 0, 0, 3, 0, c.corners, 0);
    if (c.outline) AddTextOutline(s, 0, 4, nullptr, 0);
    DrawTextStrings();
    EXPECT_EQ(Count(kPrimDarken), c.darks) << c.what;
    EXPECT_EQ(Count(kPrimLine), c.lines) << c.what;
    for (int32_t i = 0; i < draw_list_count; ++i) {
      const int16_t* r = draw_list[i].record;
      if (r[0] != kPrimDarken) continue;
      // Fields 3 to 10 of a darken record are its four corner points.
      EXPECT_EQ(std::vector<int16_t>(r + 3, r + 11), c.first_dark) << c.what;
      // The key grows with the text's z of 5 and the background's 3: (5 + 3 + 8) * 8 = 128.
      EXPECT_EQ(draw_list[i].key, (5 + 3 + 8) * 8) << c.what;
      break;
    }
  }
  // Taking the box and the outline away leaves the glyphs.
  ResetTextStrings();
  ResetDrawList();
  TextSlot* s = AddTextString(10, 30, 0, "AB");
  AddTextBackground(s, 0, 0, 0, 0, 0, 0, nullptr, 0);
  AddTextOutline(s, 0, 4, nullptr, 0);
  RemoveTextBackground(s);
  RemoveTextOutline(s);
  DrawTextStrings();
  // Only the two glyph records remain.
  EXPECT_EQ(draw_list_count, 2);
}

TEST_F(TextTest, WithoutAFontNothingIsDrawnButBoxesStay) {
  // With no font meshes, no glyphs are drawn, but the outline's 8 lines still are.
  object_types[kFontObject].mesh_count = 0;
  TextSlot* s = AddTextString(10, 30, 0, "AB");
  AddTextOutline(s, 1, 4, nullptr, 0);
  DrawTextStrings();
  EXPECT_EQ(Count(kPrimSprite), 0);
  EXPECT_EQ(Count(kPrimLine), 8);
}

}   // namespace
