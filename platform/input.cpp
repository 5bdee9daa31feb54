#include "platform/input.h"

#include "platform/joystick.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/program_variant.h"

// Fixed layout: arrows, Delete / Page Down to step, right Shift walk, right
// Alt jump, right Ctrl action, Space draw, keypad 0 look, End roll, Esc.
const int16_t default_keys[kKeyActionCount] = {200, 208, 203, 205, 211, 209, 54, 184, 157, 57, 82, 207, 1};

namespace {

// The player's layout before any settings file is read: the keypad.
constexpr int16_t kInitialUserKeys[kKeyActionCount] = {72, 80, 75, 77, 71, 73, 79, 78, 156, 81, 82, 76, 83};

// The input bit of each action, in KeyAction order.
constexpr int32_t kActionBits[kKeyActionCount] = {
    kInputForward, kInputBack,   kInputLeft, kInputRight, kInputStepLeft, kInputStepRight, kInputWalk,
    kInputJump,    kInputAction, kInputDraw, kInputLook,  kInputRoll,     kInputInventory};

bool key_down(int32_t code) { return key_block != nullptr && code >= 0 && code < 256 && key_block->keys[code] != 0; }

// Left and right Ctrl, Shift and Alt stand in for each other; 0 for any
// other key.
int32_t modifier_partner(int32_t code) {
  switch (code) {
    case 29:
      return 157;
    case 157:
      return 29;
    case 42:
      return 54;
    case 54:
      return 42;
    case 56:
      return 184;
    case 184:
      return 56;
    default:
      return 0;
  }
}

bool is_joystick_code(int32_t code) { return (code & 0xFF00) == kJoystickCode; }

bool joystick_code_down(int32_t code) {
  // The software-only program knows only the buttons.
  if (!software_only_build) {
    if (code == kJoystickStickBY) return stick_b_y != 0;
    if (code == kJoystickStickBX) return stick_b_x != 0;
  }
  return ((code & 0xFF) & joystick_buttons) != 0;
}

}   // namespace

int16_t user_keys[kKeyActionCount] = {72, 80, 75, 77, 71, 73, 79, 78, 156, 81, 82, 76, 83};
int32_t key_conflicts[kKeyActionCount] = {};
int32_t input_bits = 0;
int32_t (*display_keys_routine)() = nullptr;
bool (*in_cut_scene_routine)() = nullptr;

void InputToProgramStart() {
  for (int i = 0; i < kKeyActionCount; ++i) {
    user_keys[i] = kInitialUserKeys[i];
    key_conflicts[i] = 0;
  }
  input_bits = 0;
}

int32_t ModifierPartner(int32_t code) { return modifier_partner(code); }

int32_t IsActionDown(int32_t action) {
  if (action < 0 || action >= kKeyActionCount) return 0;
  // The user code comes from the settings file: anything that is neither a
  // scan code nor a joystick code counts as unbound.
  const int32_t u = user_keys[action];
  if (is_joystick_code(u)) {
    if (joystick_code_down(u)) return 1;
  } else if (u >= 0 && u < 256) {
    if (key_down(u)) return 1;
    // A modifier answers for its partner, and then the default key is not
    // asked: Walk on left Shift also walks on right Shift, and no more.
    const int32_t partner = modifier_partner(u);
    if (partner != 0) return key_down(partner) ? 1 : 0;
  }
  if (key_conflicts[action]) return 0;
  const int32_t d = default_keys[action];
  if (key_down(d)) return 1;
  const int32_t partner = modifier_partner(d);
  return partner != 0 && key_down(partner) ? 1 : 0;
}

void WaitForInput() { MachineIdle(); }

void ReadInput() {
  ReadJoystick();
  int32_t bits = 0;
  if (stick_a_x < -8) bits |= kInputLeft;
  if (stick_a_x > 8) bits |= kInputRight;
  if (stick_a_y > 8) bits |= kInputBack;
  if (stick_a_y < -8) bits |= kInputForward;

  const bool cut_scene = in_cut_scene_routine != nullptr && in_cut_scene_routine();
  for (int32_t action = 0; action < kKeyActionCount; ++action) {
    if (action == kKeyInventory && cut_scene) continue;
    if (IsActionDown(action)) bits |= kActionBits[action];
  }
  if ((bits & kInputForward) && (bits & kInputBack)) bits |= kInputRoll;
  if (key_down(kScanEnter) || (bits & kInputAction)) bits |= kInputSelect;
  if (key_down(kScanEsc)) bits |= kInputDeselect;
  if ((bits & kInputLeft) && (bits & kInputRight)) bits &= ~(kInputLeft | kInputRight);

  const int32_t display_keys = cut_scene ? -1 : display_keys_routine != nullptr ? display_keys_routine() : 0;
  if (display_keys >= 0) {
    // The software-only program looks at save and load only in a call that
    // handled none of F1-F4.
    if (!(software_only_build && display_keys != 0)) {
      if (key_down(kScanF5)) bits |= kInputSave;
      else if (key_down(kScanF6)) bits |= kInputLoad;
    }
  }
  input_bits = bits;
}
