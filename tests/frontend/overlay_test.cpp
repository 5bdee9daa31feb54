/*
 * Checks the in-game overlay: when the health and air meters appear and what percentage they show,
 * the ammunition counter text and where it sits, the glyph-font string mapping, the timing and
 * layout of pickup icons, and overlay colours taken from the level palette. The fixture sets up a
 * 320 by 200 view window and a player body with 1000 hit points, and sets inventory_request to 1.
 * The tests treat 1 as "no inventory due", and with 0 nothing draws. Drawn captures the draw-list
 * records that one draw call produces, so two calls can be compared record by record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/overlay.h"
#include "frontend/text.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/savegame.h"
#include "objects/player.h"
#include "platform/palette.h"
#include "render/draw_list.h"
#include "render/geometry/view_window.h"
#include "render/meters.h"
#include "tests/support/machine_fixture.h"

namespace {

class OverlayTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The 320 width sets the unit used to place pickup icons; the icon test derives 32 from it.
    SetupViewWindow(0, 0, 320, 200, 10, 20480, 80, 320, nullptr);
    player_item = &body_;
    body_.hit_points = 1000;
    inventory_request = 1;
    ResetDrawList();
  }
  // The draw list's records, as words, after `draw`.
  static std::vector<std::vector<int16_t>> Drawn(void (*draw)()) {
    ResetDrawList();
    draw();
    std::vector<std::vector<int16_t>> out;
    // Only the first seven words of each record are kept and compared.
    for (int32_t i = 0; i < draw_list_count; ++i) out.emplace_back(draw_list[i].record, draw_list[i].record + 7);
    return out;
  }
  static std::vector<std::vector<int16_t>> HealthMeterOf(int32_t percent) {
    // The percent goes through a static because a lambda with no captures is needed to pass as a
    // plain function pointer.
    static int32_t p;
    p = percent;
    return Drawn([] { S_DrawHealthMeter(p); });
  }
  Item body_{};
};

TEST_F(OverlayTest, TheHealthMeterShowsOnChangeForFortyFramesAndStaysWhenDeadOrArmed) {
  health_shown = 1000;
  health_bar_frames = 0;
  EXPECT_TRUE(Drawn(ShowHealthMeter).empty());   // unchanged and run out
  body_.hit_points = 755;
  // 755 of 1000 hit points gives 75 percent, since 75.5 truncates. The change also starts a
  // 40-frame display.
  EXPECT_EQ(Drawn(ShowHealthMeter), HealthMeterOf(75));
  EXPECT_EQ(health_bar_frames, 40);
  for (int i = 0; i < 39; ++i) --health_bar_frames;   // the game loop's count
  EXPECT_FALSE(Drawn(ShowHealthMeter).empty());
  --health_bar_frames;
  EXPECT_TRUE(Drawn(ShowHealthMeter).empty());
  // A negative frame count is set back to 0 by the next ShowHealthMeter.
  health_bar_frames = -30;
  Drawn(ShowHealthMeter);
  EXPECT_EQ(health_bar_frames, 0);

  const struct {
    int32_t hp;
    int16_t hands;
    int32_t percent;   // -1: not drawn
  } cases[] = {{0, 0, 0}, {-50, 0, 0}, {600, kHandsWeaponReady, 60}, {600, 1, -1}, {2000, kHandsWeaponReady, 100}};
  for (const auto& c : cases) {
    body_.hit_points = int16_t(c.hp);
    // This first call takes in the new hit points, which restarts the timer. Zeroing the timer
    // afterwards leaves only the dead and armed rules to decide.
    Drawn(ShowHealthMeter);   // takes in the change
    health_bar_frames = 0;
    player.hands = c.hands;
    const auto drawn = Drawn(ShowHealthMeter);
    if (c.percent < 0) EXPECT_TRUE(drawn.empty()) << c.hp;
    else EXPECT_EQ(drawn, HealthMeterOf(c.percent)) << c.hp;
  }
}

TEST_F(OverlayTest, TheAirMeterShowsOnlyInWater) {
  const struct {
    int16_t water, air;
    int32_t percent;   // -1: not drawn
  } cases[] = {{kOnLand, 900, -1},
               {kUnderwater, 1800, 100},
               {kAtSurface, 900, 50},
               {kUnderwater, -1, 0},
               {kUnderwater, 3000, 100}};
  for (const auto& c : cases) {
    player.water_state = c.water;
    player.air = c.air;
    // The expected percent goes through a static for the same capture-less lambda reason as
    // HealthMeterOf.
    static int32_t p;
    p = c.percent;
    const auto drawn = Drawn(ShowAirMeter);
    if (c.percent < 0) EXPECT_TRUE(drawn.empty()) << c.air;
    else EXPECT_EQ(drawn, Drawn([] { S_DrawAirMeter(p); })) << c.air;
  }
}

TEST_F(OverlayTest, TheAmmunitionCounterShowsTheDrawnGunInTheGlyphFont) {
  player.hands = kHandsWeaponReady;
  player.shotgun_ammo.shots = 36;
  player.magnum_ammo.shots = 123;
  player.uzi_ammo.shots = 4000;
  const struct {
    int16_t weapon;
    const char* text;   // "" none
  } cases[] = {
      {4, "    \x07 \x0c"},            // "    6 A": shells of 6 shots
      {2, "  \x02\x03\x04 \x0d"},      // "  123 B"
      {3, " \x05\x01\x01\x01 \x0e"},   // " 4000 C"
      {1, ""},                         // the pistols: none
  };
  for (const auto& c : cases) {
    player.weapon = c.weapon;
    ShowAmmoCounter();
    if (*c.text == 0) {
      EXPECT_EQ(ammo_counter_text, nullptr);
      EXPECT_EQ(text_count, 0);
      continue;
    }
    ASSERT_NE(ammo_counter_text, nullptr);
    EXPECT_STREQ(ammo_counter_text->text, c.text) << c.weapon;
    // The counter sits right-aligned at (-17, 22).
    EXPECT_EQ(ammo_counter_text->x, -17);
    EXPECT_EQ(ammo_counter_text->y, 22);
    EXPECT_TRUE(ammo_counter_text->text_flags & kTextRight);
    EXPECT_EQ(text_count, 1);   // changed in place, never added twice
  }
  player.weapon = 4;
  ShowAmmoCounter();
  ASSERT_NE(ammo_counter_text, nullptr);
  // Each condition in turn (completed game, inventory about to open, hands lowered) removes the
  // counter and frees its text, so text_count returns to 0.
  save_record.game_completed = 1;   // unlimited ammunition: no counter
  ShowAmmoCounter();
  EXPECT_EQ(ammo_counter_text, nullptr);
  save_record.game_completed = 0;
  ShowAmmoCounter();
  inventory_request = 0;   // the inventory is about to open
  ShowAmmoCounter();
  EXPECT_EQ(ammo_counter_text, nullptr);
  inventory_request = 1;
  ShowAmmoCounter();
  player.hands = 0;
  ShowAmmoCounter();
  EXPECT_EQ(ammo_counter_text, nullptr);
  EXPECT_EQ(text_count, 0);
}

TEST_F(OverlayTest, ToGlyphStringMapsDigitsAndTheFirstLetters) {
  char text[] = "0129 ABC";
  // Digits move up by one, so '0' becomes 1 and '9' becomes 0x0a. 'A', 'B' and 'C' become 0x0c to
  // 0x0e, and the space is left as it is.
  ToGlyphString(text);
  EXPECT_EQ(std::string(text), std::string("\x01\x02\x03\x0a \x0c\x0d\x0e"));
}

TEST_F(OverlayTest, PickupIconsTakeFreeSlotsAndGoByTheirFrames) {
  // Each object's first_mesh is used as its icon's sprite number, and sprites 40 to 43 get a
  // 128-wide box.
  object_types[kObjExtraPickup1].first_mesh = 40;
  object_types[kObjExtraPickup2].first_mesh = 41;
  object_types[kObjSmallMedipack].first_mesh = 42;
  object_types[kObjLargeMedipack].first_mesh = 43;
  for (int32_t s = 40; s < 44; ++s) sprite_textures[s] = SpriteTexture{0, 0, 0, 0, 0, -64, -64, 64, 64};
  AddPickupIcon(kObjExtraPickup1);
  AddPickupIcon(kObjExtraPickup2);
  AddPickupIcon(kObjSmallMedipack);
  // There are three icon slots, so the fourth pickup is dropped and slot 2 holds sprite 42.
  AddPickupIcon(kObjLargeMedipack);   // all three busy: no icon
  EXPECT_EQ(pickup_icons[2].sprite, 42);

  auto icons = [] {
    std::vector<std::pair<int16_t, int16_t>> out;   // sprite, x1
    for (int32_t i = 0; i < draw_list_count; ++i)
      if (draw_list[i].record[0] == kPrimSprite) out.push_back({draw_list[i].record[5], draw_list[i].record[1]});
    return out;
  };
  SetGameTimer(100);
  // Two frames have passed since pickup_icon_time, so each icon's count drops by 2 and slot 0
  // reaches 73.
  pickup_icon_time = 98;
  ResetDrawList();
  DrawPickupIcons();
  // 320 wide: unit 32, the first at x 288, then 42 to the left each.
  const auto first = icons();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].first, 40);
  EXPECT_EQ(first[1].first, 41);
  EXPECT_EQ(first[2].first, 42);
  // The spacing is 32 * 4 / 3 = 42, rounded down.
  EXPECT_EQ(first[0].second - first[1].second, 42);   // 32 x 4 / 3
  EXPECT_EQ(pickup_icons[0].frames, 73);

  // Slot 1 expires; the others keep their places.
  pickup_icons[1].frames = 2;
  SetGameTimer(103);
  ResetDrawList();
  DrawPickupIcons();
  const auto second = icons();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].second, first[0].second);
  EXPECT_EQ(second[1].second, first[2].second);
  EXPECT_EQ(pickup_icons[1].frames, 0);

  // A freed slot is taken by the next pickup.
  AddPickupIcon(kObjLargeMedipack);
  EXPECT_EQ(pickup_icons[1].sprite, 43);

  // After a pause of 60 frames or more nothing counts down and nothing draws.
  SetGameTimer(103 + 60);
  ResetDrawList();
  DrawPickupIcons();
  EXPECT_TRUE(icons().empty());
  EXPECT_EQ(pickup_icons[0].frames, 70);
  EXPECT_EQ(pickup_icon_time, 163);

  // Clearing the slots leaves nothing to draw even after a normal one-frame step.
  ClearPickupIcons();
  SetGameTimer(164);
  ResetDrawList();
  DrawPickupIcons();
  EXPECT_TRUE(icons().empty());
}

TEST_F(OverlayTest, TheOverlayDrawsItsPartsOnlyWhileNoInventoryIsDue) {
  // Being underwater and having a live health timer give the overlay something to draw, so an
  // empty list can only come from inventory_request being 0.
  player.water_state = kUnderwater;
  health_bar_frames = 10;
  health_shown = 1000;
  EXPECT_FALSE(Drawn(DrawOverlay).empty());
  inventory_request = 0;
  EXPECT_TRUE(Drawn(DrawOverlay).empty());
}

TEST_F(OverlayTest, OverlayColoursComeFromTheLevelPalette) {
  // The palette is all black except entry 7 (red), entry 9 (blue) and entry 11 (all channels at
  // 63). Overlay colours 3, 15 and 2 land on those entries, and colour 0 on entry 0.
  for (int32_t i = 0; i < 256; ++i) level_palette[i * 3] = level_palette[i * 3 + 1] = level_palette[i * 3 + 2] = 0;
  level_palette[7 * 3 + 0] = 63;   // red
  level_palette[9 * 3 + 2] = 63;   // blue
  level_palette[11 * 3 + 0] = level_palette[11 * 3 + 1] = level_palette[11 * 3 + 2] = 63;
  InitOverlayColours();
  EXPECT_EQ(overlay_colours[0], 0);
  EXPECT_EQ(overlay_colours[2], 11);
  EXPECT_EQ(overlay_colours[3], 7);
  EXPECT_EQ(overlay_colours[15], 9);
}

}   // namespace
