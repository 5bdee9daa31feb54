// The per-frame input word: which game actions are wanted now, built from
// the key-down table through the default and the player's key layouts and
// from the joystick; also the function keys that change the display at once.
#pragma once
#include <cstdint>

// Bits of input_bits.
constexpr int32_t kInputForward = 0x1;
constexpr int32_t kInputBack = 0x2;
constexpr int32_t kInputLeft = 0x4;
constexpr int32_t kInputRight = 0x8;
constexpr int32_t kInputJump = 0x10;
constexpr int32_t kInputDraw = 0x20;
constexpr int32_t kInputAction = 0x40;
constexpr int32_t kInputWalk = 0x80;
constexpr int32_t kInputInventory = 0x100;
constexpr int32_t kInputLook = 0x200;
constexpr int32_t kInputStepLeft = 0x400;
constexpr int32_t kInputStepRight = 0x800;
constexpr int32_t kInputRoll = 0x1000;
constexpr int32_t kInputSelect = 0x100000;     // Enter or the action bit
constexpr int32_t kInputDeselect = 0x200000;   // Esc
constexpr int32_t kInputSave = 0x400000;       // F5
constexpr int32_t kInputLoad = 0x800000;       // F6

// The bindable actions, in the order of both layouts and of the key page.
enum KeyAction : int32_t {
  kKeyRun = 0,
  kKeyBack,
  kKeyLeft,
  kKeyRight,
  kKeyStepLeft,
  kKeyStepRight,
  kKeyWalk,
  kKeyJump,
  kKeyAction,
  kKeyDrawWeapon,
  kKeyLook,
  kKeyRoll,
  kKeyInventory,
  kKeyActionCount
};

// Key codes: 1..255 scan codes (E0 keys + 128, as in the key-down table), or
// joystick inputs 0x1nn: 0x100 stick B vertical, 0x110 stick B horizontal,
// 0x101/0x102/0x104/0x108 buttons 1-4 (the low bits may name several).
constexpr int16_t kJoystickCode = 0x100;
constexpr int16_t kJoystickStickBY = 0x100;
constexpr int16_t kJoystickStickBX = 0x110;

// Scan codes the input word looks at directly.
constexpr uint8_t kScanEsc = 1;
constexpr uint8_t kScanEnter = 28;
constexpr uint8_t kScanF1 = 59, kScanF2 = 60, kScanF3 = 61, kScanF4 = 62, kScanF5 = 63, kScanF6 = 64;
constexpr int32_t kCameraCutScene = 4;   // camera type during a cut-scene

extern const int16_t default_keys[kKeyActionCount];   // fixed layout
extern int16_t user_keys[kKeyActionCount];            // the player's layout, saved with the settings
extern int32_t key_conflicts[kKeyActionCount];        // 1: this action's default key is used by the user layout

extern int32_t input_bits;

// 1 when the key bound to `action` is down (user layout first, then the
// default one unless it conflicts). Codes the tables cannot hold are unbound.
int32_t IsActionDown(int32_t action);

// The other key of a left/right modifier pair (Ctrl, Shift, Alt), else 0.
int32_t ModifierPartner(int32_t code);

// Rebuilds input_bits from the key table as it stands; handles F1-F6,
// waiting (WaitForInput) until a handled function key is released. Nothing
// else in it lets time pass: a frame reads its input once per logic frame,
// and all the logic frames of one picture run at one moment.
void ReadInput();

// The one way a loop waits on the player: lets the machine run up to its
// next event (a keyboard byte, a timer tick), as the keyboard's and the
// timer's interrupts arrived by themselves while the old program spun on the
// key table. Every loop that reads the input or the key table until a key
// goes down or up calls it between its reads; without it such a loop would
// spin for ever on a key table that nothing fills.
void WaitForInput();

// The game's part of the input word, above this layer, which the game sets
// at program start. in_cut_scene_routine answers whether a cut-scene holds
// the camera (the inventory key and the function keys rest then); null:
// never. display_keys_routine runs the display keys F1-F4, which change the
// game's display or the board's textures: -1 while a temporary display
// takes no function keys, else 1 when it handled one of F1-F4, 0 when not;
// null answers 0.
extern int32_t (*display_keys_routine)();
extern bool (*in_cut_scene_routine)();

void InputToProgramStart();   // program-start values of this module
