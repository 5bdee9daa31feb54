#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "accel/accel.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/camera.h"
#include "kernel/world/settings.h"
#include "kernel/world/system.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "render/insert.h"
#include "tests/support/machine_fixture.h"

namespace {

class InputWordTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    HookInterrupt(1, kHookKeyboard);
    // A window between its limits, so that F2 and F3 both show.
    window_scale = kStartScale;
  }
  static constexpr double kStartScale = 0.6;
  void TearDown() override {
    accel_enabled = 0;
    MachineTest::TearDown();
  }
  // Holds exactly these keys in the key-down table.
  static void Hold(std::initializer_list<int> codes) {
    for (auto& k : key_block->keys) k = 0;
    for (int c : codes) key_block->keys[c] = 1;
  }
  static int32_t InputFor(std::initializer_list<int> codes) {
    Hold(codes);
    ReadInput();
    return input_bits;
  }
};

struct KeyCase {
  std::vector<int> keys;
  int32_t bits;
  const char* what;
};

int32_t InputForKeys(const std::vector<int>& keys) {
  for (auto& k : key_block->keys) k = 0;
  for (int c : keys) key_block->keys[c] = 1;
  ReadInput();
  return input_bits;
}

TEST_F(InputWordTest, DefaultLayoutKeys) {
  const KeyCase cases[] = {
      {{}, 0, "nothing held"},
      {{200}, kInputForward, "up arrow"},
      {{208}, kInputBack, "down arrow"},
      {{203}, kInputLeft, "left arrow"},
      {{205}, kInputRight, "right arrow"},
      {{211}, kInputStepLeft, "delete"},
      {{209}, kInputStepRight, "page down"},
      {{54}, kInputWalk, "right shift"},
      {{42}, kInputWalk, "left shift answers for right shift"},
      {{184}, kInputJump, "right alt"},
      {{56}, kInputJump, "left alt answers for right alt"},
      {{157}, kInputAction | kInputSelect, "right ctrl: action, and action selects"},
      {{29}, kInputAction | kInputSelect, "left ctrl answers for right ctrl"},
      {{57}, kInputDraw, "space"},
      {{82}, kInputLook, "keypad 0"},
      {{207}, kInputRoll, "end"},
      {{1}, kInputInventory | kInputDeselect, "esc"},
      {{28}, kInputSelect, "enter"},
      {{200, 208}, kInputForward | kInputBack | kInputRoll, "up and down roll"},
      {{203, 205}, 0, "left and right cancel"},
      {{203, 205, 211, 209}, kInputStepLeft | kInputStepRight, "steps survive left+right"},
      {{63}, kInputSave, "F5"},
      {{64}, kInputLoad, "F6"},
      {{63, 64}, kInputSave, "F6 only without F5"},
  };
  for (const auto& c : cases) EXPECT_EQ(InputForKeys(c.keys), c.bits) << c.what;
}

TEST_F(InputWordTest, UserLayoutKeys) {
  // The user layout at its program-start value: the keypad.
  const KeyCase cases[] = {
      {{72}, kInputForward, "keypad 8"},
      {{80}, kInputBack, "keypad 2"},
      {{75}, kInputLeft, "keypad 4"},
      {{77}, kInputRight, "keypad 6"},
      {{71}, kInputStepLeft, "keypad 7"},
      {{73}, kInputStepRight, "keypad 9"},
      {{79}, kInputWalk, "keypad 1"},
      {{78}, kInputJump, "keypad +"},
      {{156}, kInputAction | kInputSelect, "keypad enter"},
      {{81}, kInputDraw, "keypad 3"},
      {{76}, kInputRoll, "keypad 5"},
      {{83}, kInputInventory, "keypad ."},
      {{72, 80}, kInputForward | kInputBack | kInputRoll, "keypad 8 and 2"},
      {{75, 205}, 0, "user left and default right cancel"},
  };
  for (const auto& c : cases) EXPECT_EQ(InputForKeys(c.keys), c.bits) << c.what;
}

TEST_F(InputWordTest, ConflictingDefaultKeyIsIgnored) {
  user_keys[kKeyJump] = 57;   // Space, the default key of Draw Weapon
  key_conflicts[kKeyDrawWeapon] = 1;
  EXPECT_EQ(InputFor({57}), kInputJump);
  EXPECT_EQ(InputFor({81}), kInputDraw);   // Draw Weapon still answers to its user key
  key_conflicts[kKeyDrawWeapon] = 0;
  EXPECT_EQ(InputFor({57}), kInputJump | kInputDraw);
}

TEST_F(InputWordTest, ModifierPartnersAndNoFallBackToTheDefaultKey) {
  user_keys[kKeyWalk] = 42;   // left Shift
  EXPECT_EQ(InputFor({42}), kInputWalk);
  EXPECT_EQ(InputFor({54}), kInputWalk);   // right Shift answers for it
  user_keys[kKeyWalk] = 29;                // left Ctrl: its partner is right Ctrl
  EXPECT_EQ(InputFor({157}), kInputWalk | kInputAction | kInputSelect);
  // The user's key is a modifier that is up: the default key (right Shift)
  // is not asked.
  EXPECT_EQ(InputFor({54}), 0);
  EXPECT_EQ(IsActionDown(kKeyWalk), 0);
}

TEST_F(InputWordTest, CodesOutsideTheTablesAreUnbound) {
  // Codes from a damaged settings file: none may index the key table or the
  // joystick, and the default key still works unless it conflicts.
  const int16_t bad_codes[] = {-1, -300, 256 + 256, 0x7FFF, int16_t(0x8101), 0x201};
  joystick_buttons = 0xF;
  for (int16_t code : bad_codes) {
    user_keys[kKeyRun] = code;
    Hold({});
    EXPECT_EQ(IsActionDown(kKeyRun), 0) << code;
    Hold({200});
    EXPECT_EQ(IsActionDown(kKeyRun), 1) << code;
  }
  EXPECT_EQ(IsActionDown(-1), 0);
  EXPECT_EQ(IsActionDown(kKeyActionCount), 0);
}

TEST_F(InputWordTest, NoKeyboardHookMeansNothingHeld) {
  HookInterrupt(0, kHookKeyboard);
  ReadInput();
  EXPECT_EQ(input_bits, 0);
}

TEST_F(InputWordTest, CutSceneCameraDropsInventoryAndFunctionKeys) {
  camera_state.type = kCameraCutScene;
  EXPECT_EQ(InputFor({1}), kInputDeselect);
  EXPECT_EQ(InputFor({63}), 0);
  EXPECT_EQ(InputFor({61}), 0);   // returns at once: no wait for F3
  EXPECT_EQ(window_scale, kStartScale);
  camera_state.type = 3;
  EXPECT_EQ(InputFor({1}), kInputInventory | kInputDeselect);
}

TEST_F(InputWordTest, TemporaryDisplayDropsFunctionKeys) {
  temporary_display = 1;
  EXPECT_EQ(InputFor({63}), 0);
  EXPECT_EQ(InputFor({64}), 0);
  temporary_display = 0;
}

// The function keys act once and then wait, idling the machine, until the
// scripted release arrives.
class FunctionKeyTest : public InputWordTest {
 protected:
  // Presses `code` now and lets it go after `ticks`; returns the virtual
  // time at which ReadInput came back.
  static int64_t PressAndRead(uint16_t code, int ticks) {
    const int64_t start = MachineNowNs();
    HeadlessKeyDown(code, start);
    HeadlessAdvance(0);
    HeadlessKeyUp(code, start + ticks * kNsPerTick);
    ReadInput();
    return MachineNowNs() - start;
  }
};

TEST_F(FunctionKeyTest, ViewWindowKeysWaitForTheirRelease) {
  EXPECT_EQ(PressAndRead(61, 3), 3 * kNsPerTick);
  EXPECT_NEAR(window_scale, kStartScale + 0.08, 1e-9);   // F3: one step larger
  EXPECT_NEAR(saved_window_scale, kStartScale + 0.08, 1e-9);
  EXPECT_EQ(PressAndRead(60, 7), 7 * kNsPerTick);
  EXPECT_NEAR(window_scale, kStartScale, 1e-9);   // F2: one step smaller
}

TEST_F(FunctionKeyTest, ResolutionKeyStoresTheNewSetting) {
  display_high_res = 0;
  EXPECT_EQ(PressAndRead(59, 2), 2 * kNsPerTick);
  EXPECT_EQ(display_high_res, 1);
  EXPECT_EQ(screen_mode_setting, 1);
  PressAndRead(59, 1);
  EXPECT_EQ(screen_mode_setting, 0);
}

TEST_F(FunctionKeyTest, DetailKeyCyclesThroughThreeLevels) {
  const struct {
    int32_t level;
    int32_t threshold;
  } steps[] = {
      {1, kPerspectiveThresholdMedium}, {2, kPerspectiveThresholdHigh}, {0, 0}, {1, kPerspectiveThresholdMedium}};
  detail_level = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(PressAndRead(62, 1), kNsPerTick);
    EXPECT_EQ(detail_level, s.level);
    EXPECT_EQ(perspective_threshold, s.threshold);
  }
  detail_level = 77;   // a damaged settings value starts again at low
  PressAndRead(62, 1);
  EXPECT_EQ(detail_level, 0);
}

TEST_F(FunctionKeyTest, OnlyTheFirstHeldKeyIsHandled) {
  // F3 and F2 held together: only F3 acts, and only F3's release is awaited.
  HeadlessKeyDown(61, 0);
  HeadlessKeyDown(60, 0);
  HeadlessAdvance(0);
  HeadlessKeyUp(61, 2 * kNsPerTick);
  ReadInput();
  EXPECT_EQ(MachineNowNs(), 2 * kNsPerTick);
  EXPECT_NEAR(window_scale, kStartScale + 0.08, 1e-9);   // enlarged, not also shrunk
}

TEST_F(FunctionKeyTest, AcceleratorKnowsOnlyTheDetailKey) {
  accel_enabled = 1;
  detail_level = 0;
  accel_page_count = 0;
  accel_current_texture = 3;
  EXPECT_EQ(PressAndRead(62, 4), 4 * kNsPerTick);
  EXPECT_EQ(detail_level, 1);
  EXPECT_EQ(accel_current_texture, -1);   // textures reloaded after the release
  PressAndRead(62, 1);
  EXPECT_EQ(detail_level, 0);
  EXPECT_EQ(InputFor({61}), 0);   // F3 does nothing and does not wait
  EXPECT_EQ(window_scale, kStartScale);
}

TEST_F(FunctionKeyTest, SaveWithAFunctionKeyDependsOnTheProgram) {
  // kelv: F3 then F5 in one call gives both; kelvsw looks at F5 only in a
  // call that handled none of F1-F4.
  const struct {
    bool software_only;
    int32_t bits;
  } cases[] = {{false, kInputSave}, {true, 0}};
  for (const auto& c : cases) {
    software_only_build = c.software_only;
    HeadlessKeyDown(63, MachineNowNs());
    PressAndRead(61, 1);
    EXPECT_EQ(input_bits, c.bits) << c.software_only;
    HeadlessKeyUp(63, MachineNowNs());
    HeadlessAdvance(0);
    ReadInput();
    EXPECT_EQ(input_bits, 0);
  }
}

TEST_F(FunctionKeyTest, SoftwareOnlyProgramHasNoAcceleratorBranch) {
  software_only_build = true;
  accel_enabled = 1;
  EXPECT_EQ(PressAndRead(61, 1), kNsPerTick);
  EXPECT_NEAR(window_scale, kStartScale + 0.08, 1e-9);
}

}   // namespace
