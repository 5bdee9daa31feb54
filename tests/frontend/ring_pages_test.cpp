/*
 * Tests the inventory ring's frame-by-frame motion and the option pages, each driven one frame at
 * a time. RingMotionTest sets up a ring with InitRing and then calls StepRingMotion once per
 * frame, checking the radius, rotation, item pose and status. OptionPagesTest points the keyboard
 * block at its own KeyboardBlock so that queued key codes reach the controls page. It sets
 * input_pressed and input_bits for each frame and calls the page routines directly. The pages keep
 * their state in globals such as controls_state, user_keys and savegame_list, so the calls within
 * a test must stay in order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/inventory.h"
#include "frontend/option_pages.h"
#include "frontend/ring_motion.h"
#include "frontend/text.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_order.h"
#include "kernel/world/savegame.h"
#include "kernel/world/settings.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/text_view.h"

namespace {

class RingMotionTest : public MachineTest {
 protected:
  // Both are value-initialised for each test. motion.status changes even though Steps passes only
  // the ring, so InitRing must link the two.
  RingState ring{};
  RingMotion motion{};
  void Steps(int32_t n) {
    // One call is one frame, so n is a frame count.
    for (int32_t i = 0; i < n; ++i) StepRingMotion(&ring);
  }
};

TEST_F(RingMotionTest, OpeningLandsExactlyOnItsTargets) {
  inventory_mode = kInventoryInGameMode;
  InitRing(&ring, kRingOptions, options_ring_items, 5, 2, &motion);
  // The opening takes 32 frames. 688 / 32 = 21.5, so the rate is 21 and 31 steps reach 651. The
  // 32nd step lands on 688 instead of 672, so the last frame takes up the remainder.
  EXPECT_EQ(motion.radius_rate, 21);   // 688 / 32 truncated
  Steps(31);
  EXPECT_EQ(ring.radius, 21 * 31);
  EXPECT_EQ(motion.status, kRingEntering);
  Steps(1);
  EXPECT_EQ(ring.radius, 688);
  EXPECT_EQ(ring.camera_position[1], -256);
  // The target rotation is 49152 minus the current item times the per-item angle. With five items
  // that angle is 65536 / 5 rounded down, 13107, so item 2 gives 22938.
  EXPECT_EQ(ring.ring_rotation[1], int16_t(49152 - 2 * 13107));
  EXPECT_EQ(motion.status, kRingIdle);
  Steps(5);   // nothing moves when the motion is over
  EXPECT_EQ(ring.radius, 688);
}

TEST_F(RingMotionTest, TurnsWrapAroundTheRing) {
  // Four items, starting at item 0. The 32 steps finish the opening so that turns can begin.
  InitRing(&ring, kRingOptions, options_ring_items, 4, 0, &motion);
  Steps(32);
  SetRingStepAngles(&ring, kRingTurnFrames);
  // A left turn from item 0 wraps to the last of the four items.
  TurnRingLeft(&ring);
  EXPECT_EQ(ring.turn_target, 3);
  Steps(24);
  EXPECT_EQ(ring.current, 3);
  EXPECT_EQ(ring.turning, 0);
  // 49152 - 3 * 16384 = 0, the rotation that puts item 3 at the front.
  EXPECT_EQ(ring.ring_rotation[1], int16_t(49152 - 3 * 16384));
  TurnRingRight(&ring);
  Steps(24);
  // A right turn from item 3 wraps back to item 0.
  EXPECT_EQ(ring.current, 0);
}

TEST_F(RingMotionTest, ItemLiftsAndLowersBackToRest) {
  InitRing(&ring, kRingOptions, options_ring_items, 4, 0, &motion);
  Steps(32);
  RingItem* item = options_ring_items[0];
  // The item moves forward for 16 frames and must end on its open tilt, pitch and depth, with the
  // status set to kRingItemOpen.
  SetRingMotion(&ring, kRingItemForward, kRingItemOpen, 16);
  LiftRingItem(&ring, item);
  Steps(16);
  EXPECT_EQ(item->tilt, item->tilt_open);
  EXPECT_EQ(item->pitch, item->pitch_open);
  EXPECT_EQ(item->depth, item->depth_open);
  EXPECT_EQ(motion.status, kRingItemOpen);
  // Lowering starts here. After 8 frames a new motion replaces this one, and the item must still
  // come to rest at zero.
  SetRingMotion(&ring, kRingBackToIdle, kRingBackToIdle, 16);
  LowerRingItem(&ring, item);
  Steps(8);
  SetRingMotion(&ring, kRingItemBack, kRingIdle, 16);   // the count restarts, the lowering goes on
  Steps(16);
  EXPECT_EQ(item->tilt, 0);
  EXPECT_EQ(item->pitch, 0);
  EXPECT_EQ(item->depth, 0);
  EXPECT_EQ(motion.status, kRingIdle);
}

class OptionPagesTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The page reads this block, so keys queued by Queue and held in keys_.keys are what it sees.
    // TearDown clears the pointer before keys_ is destroyed.
    key_block = &keys_;
    display_high_res = 1;
    ResetTextStrings();
  }
  void TearDown() override {
    key_block = nullptr;
    MachineTest::TearDown();
  }
  // One frame of the controls page with these newly pressed inputs.
  void Controls(int32_t pressed) {
    // Both are set, so the inputs count as newly pressed and as held in the same frame.
    input_pressed = pressed;
    input_bits = pressed;
    DoControlsPage(RingItemOf(kInvControls));
  }
  // A key pressed as the keyboard handler records it: queued in the ring.
  void Queue(uint8_t code) {
    // The ring holds 64 codes. Masking with 63 wraps the write index, and count tells the reader
    // how many codes are waiting.
    keys_.ring[keys_.write_index++ & 63] = code;
    ++keys_.count;
  }
  KeyboardBlock keys_{};
};

TEST_F(OptionPagesTest, RedefiningAKeyRefusesSomeFlashesDuplicatesAndFindsConflicts) {
  // The user layout starts equal to the defaults, so only the redefined key differs.
  for (int32_t a = 0; a < kKeyActionCount; ++a) user_keys[a] = default_keys[a];
  controls_layout = 1;
  Controls(0);   // first frame: the texts
  EXPECT_EQ(text_count, 28);
  EXPECT_TRUE(FindActiveText("User Keys") != nullptr);
  // On the user layout, Back moves the cursor from the header (-1) down to action 0.
  Controls(kInputBack);   // the cursor to action 0 (Run)
  EXPECT_EQ(controls_cursor, 0);
  Controls(kInputSelect);   // redefine it
  // State 1 follows Select. The next frame moves to state 2, which waits for a key.
  EXPECT_EQ(controls_state, 1);
  Controls(0);
  EXPECT_EQ(controls_state, 2);
  // Refused: Esc, Enter and the cursor keys; then a left Shift is taken.
  for (uint8_t code : {1, 28, 200, 203, 205, 208}) Queue(code);
  Queue(42);
  keys_.keys[42] = 1;
  // The page gets up to eight frames to work through the seven queued codes. The loop stops as
  // soon as a key is taken and the state leaves 2.
  for (int i = 0; i < 8 && controls_state == 2; ++i) Controls(0);
  EXPECT_EQ(controls_state, 3);
  EXPECT_EQ(user_keys[0], 42);
  EXPECT_STREQ(key_texts[0]->text, "SHIFT");
  // State 3 lasts while the taken key is still held down.
  Controls(0);   // still held
  EXPECT_EQ(controls_state, 3);
  keys_.keys[42] = 0;
  Controls(0);
  EXPECT_EQ(controls_state, 0);
  // The left Shift (42) was taken, but after release it is stored as the right Shift (54). Its
  // name stays "SHIFT".
  EXPECT_EQ(user_keys[0], 54);   // stored as the right Shift
  // The Walk action has the right Shift too: both key names flash.
  EXPECT_TRUE(key_texts[0]->text_flags & kTextFlash);
  EXPECT_TRUE(key_texts[6]->text_flags & kTextFlash);
  EXPECT_FALSE(key_texts[1]->text_flags & kTextFlash);
  // Leaving finds the default keys the user layout took over.
  input_pressed = input_bits = kInputDeselect;
  DoControlsPage(RingItemOf(kInvControls));
  EXPECT_EQ(input_pressed, kInputDeselect);   // left for the ring: the item closes
  EXPECT_EQ(text_count, 0);
  EXPECT_EQ(key_conflicts[0], 0);   // Run's default key is no longer in the user layout
  for (int32_t a = 1; a < kKeyActionCount; ++a) EXPECT_EQ(key_conflicts[a], 1) << a;
  // Walk now takes 30, but its own default key is still Run's, so the conflict stays. Moving Run
  // to 31 frees that key.
  user_keys[6] = 30;
  FindKeyConflicts();
  EXPECT_EQ(key_conflicts[6], 1);   // its key is still Run's
  user_keys[0] = 31;
  FindKeyConflicts();
  EXPECT_EQ(key_conflicts[6], 0);
}

TEST_F(OptionPagesTest, TheKeyLeftOfZIsBoundAndNamedAsABackslash) {
  for (int32_t a = 0; a < kKeyActionCount; ++a) user_keys[a] = default_keys[a];
  controls_layout = 1;
  Controls(0);
  Controls(kInputBack);   // action 0 (Run)
  Controls(kInputSelect);
  Controls(0);
  ASSERT_EQ(controls_state, 2);
  // This code must be accepted, stored as 86 and shown as a backslash.
  Queue(86);   // the 102-key keyboard's extra key
  keys_.keys[86] = 1;
  for (int i = 0; i < 8 && controls_state == 2; ++i) Controls(0);
  EXPECT_EQ(controls_state, 3);
  EXPECT_EQ(user_keys[0], 86);
  EXPECT_STREQ(key_texts[0]->text, "\\");
  keys_.keys[86] = 0;
  Controls(0);
  EXPECT_EQ(controls_state, 0);
  EXPECT_EQ(user_keys[0], 86);
}

TEST_F(OptionPagesTest, ARedefinedLayoutSurvivesTheSettingsFile) {
  controls_layout = 1;
  Controls(0);
  Controls(kInputBack);
  // Two Backs from the header land on action 1.
  Controls(kInputBack);   // action 1 (Back)
  Controls(kInputSelect);
  Controls(0);
  keys_.ring[keys_.write_index++ & 63] = 31;   // S
  ++keys_.count;
  // The first frame takes the key. keys_.keys[31] was never set, so the second frame sees it
  // released.
  Controls(0);
  Controls(0);   // released
  ASSERT_EQ(user_keys[1], 31);
  Controls(kInputDeselect);
  // A round trip: write the settings, clear the key, then read it back from the file.
  S_WriteSettings();
  user_keys[1] = 0;
  S_ReadSettings();
  EXPECT_EQ(user_keys[1], 31);
}

TEST_F(OptionPagesTest, TheDefaultLayoutCannotBeRedefined) {
  controls_layout = 0;
  Controls(0);
  Controls(kInputBack);
  // On the default layout, Back leaves the cursor on the header, so no action can be chosen.
  EXPECT_EQ(controls_cursor, -1);
  Controls(kInputRight);   // on the header: the other layout
  EXPECT_EQ(controls_layout, 1);
  EXPECT_STREQ(controls_header_text->text, "User Keys");
}

TEST_F(OptionPagesTest, HeldRightRaisesTheMusicVolumeEveryTenTicksUpToTen) {
  music_volume = 255;   // the program-start value, clamped on the first frame
  effects_volume = 165;
  volume_line = 0;
  input_bits = input_pressed = 0;
  DoVolumePage(RingItemOf(kInvSound));
  // Both volumes are clamped to the maximum of 10.
  EXPECT_EQ(music_volume, 10);
  EXPECT_EQ(effects_volume, 10);
  music_volume = 8;
  // With the hold count at zero, Right acts at once. The page then sets a 10-tick wait before the
  // next repeat.
  page_hold = 0;
  input_bits = kInputRight;
  DoVolumePage(RingItemOf(kInvSound));
  EXPECT_EQ(music_volume, 9);
  EXPECT_EQ(page_hold, 1);
  EXPECT_EQ(page_hold_ticks, 10);
  // The value is drawn right-aligned in two places, so 9 has a leading space.
  EXPECT_TRUE(FindActiveText("| \x20"
                             "9") != nullptr ||
              FindActiveText("|  9") != nullptr);
  // Clearing the hold skips the wait. The first frame goes 9 to 10 and the second stays at 10, the
  // top.
  page_hold = 0;
  DoVolumePage(RingItemOf(kInvSound));
  DoVolumePage(RingItemOf(kInvSound));
  EXPECT_EQ(music_volume, 10);
  EXPECT_TRUE(FindActiveText("| 10") != nullptr);
  input_bits = 0;
  // Select closes the page and removes every text it added.
  input_pressed = kInputSelect;
  DoVolumePage(RingItemOf(kInvSound));
  EXPECT_EQ(text_count, 0);
}

TEST_F(OptionPagesTest, AnEmptySlotCannotBeLoaded) {
  for (int32_t i = 0; i < 16; ++i) std::snprintf(savegame_list_lines[i], 30, "- EMPTY SLOT %d -", i + 1);
  std::snprintf(savegame_list_lines[1], 30, "Frostmere Pass 4");
  savegame_list.line_count = 16;
  savegame_list.selected_line = 0;
  // The page text decides the mode. Under "Load Game" an empty slot is refused.
  passport_page_text = AddTextString(0, -16, 0, "Load Game");
  input_pressed = input_bits = 0;
  // 0 means nothing chosen yet.
  EXPECT_EQ(DoSaveSlotList(&savegame_list), 0);
  input_pressed = input_bits = kInputSelect;
  EXPECT_EQ(DoSaveSlotList(&savegame_list), 0);   // empty: refused
  // The refused Select is consumed.
  EXPECT_EQ(input_bits, 0);
  input_pressed = kInputBack;
  EXPECT_EQ(DoSaveSlotList(&savegame_list), 0);
  input_pressed = kInputSelect;
  EXPECT_EQ(DoSaveSlotList(&savegame_list), 2);                 // line 1 chosen
  EXPECT_TRUE(FindActiveText("Frostmere Pass 4") == nullptr);   // the list's texts are gone
  // On the save page an empty slot is fine.
  ChangeTextString(passport_page_text, "Save Game");
  savegame_list.selected_line = 0;
  input_pressed = kInputSelect;
  EXPECT_EQ(DoSaveSlotList(&savegame_list), 1);
}

TEST_F(OptionPagesTest, TheListScrollsWithItsSelection) {
  savegame_list.line_count = 16;
  savegame_list.selected_line = 0;
  savegame_list.first_line = 0;
  display_high_res = 0;   // five lines shown
  for (int i = 0; i < 7; ++i) {
    input_pressed = kInputBack;
    DoSaveSlotList(&savegame_list);
  }
  EXPECT_EQ(savegame_list.selected_line, 7);
  EXPECT_EQ(savegame_list.first_line, 3);
  RemoveListTexts(&savegame_list);
  savegame_list.selected_line = 12;
  LayoutMenuListLines(&savegame_list);
  EXPECT_EQ(savegame_list.first_line, 8);
}

}   // namespace
