/*
 * Runs the setup program as a state machine over menu screens. StartSetup starts the platform,
 * shows the background picture, loads the level, picks a mode from the program's name and builds
 * the first screen. After that, each RunSetupFrame reads edge-triggered keys into setup_input,
 * lets UpdateSetupMenu return the next state and rebuilds the menu whenever a screen change has
 * cleared setup_strings, then draws every active text slot. The current menu lives in shared
 * state: setup_strings holds its text slots and setup_item is the slot index of the highlight. A
 * negative state ends the loop, and EndSetup turns it into an exit code.
 */
#include "install/setup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/text.h"
#include "install/install_files.h"
#include "install/setup_level.h"
#include "install/setup_sound.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/input.h"
#include "platform/machine/machine.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "render/back_buffer.h"
#include "render/display.h"
#include "render/draw_list.h"
#include "render/geometry/view_window.h"
#include "render/pcx.h"
#include "render/screen.h"

// Indexed by the SetupText values; the kTextComplete entry is a printf format that takes the
// percent.
const char* const setup_texts[kSetupTextCount] = {
    "Kelvarn Setup",
    "Install",
    "Start Game",
    "Sound Setup",
    "Exit",
    "Installation Directory",
    "Sound Card Setup",
    "Auto Detect",
    "Test",
    "Continue",
    "Select Sound Card",
    "Select Port",
    "Select DMA",
    "Select IRQ",
    "Complete Setup",
    "Save Settings",
    "Installing",
    "Port: N/A",
    "DMA: N/A",
    "IRQ: N/A",
    "%d Complete",
    "Installation Completed",
};

// Slot 0 is the screen's outer box, slot 1 its title and slots from 2 on its items; all are
// nullptr after ClearSetupMenu, which tells RunSetupFrame to build the next screen.
TextSlot* setup_strings[kSetupStringCount];
int32_t setup_mode = kSetupSoundOnly;
// A slot index into setup_strings, not a position in the menu: for example 2 is the first item.
int32_t setup_item = 2;
// The last selectable slot of the port, DMA or IRQ list now shown, set by BuildSetupMenu.
int32_t setup_last_item = 2;
// Nonzero while a card choice steps through the port, DMA and IRQ lists in turn; zero sends a
// single value picked from the sound screen straight back there.
int32_t card_chain = 0;
const char default_install_path[] = "C:\\KELVARN~";
char install_path[200] = "C:\\KELVARN~";
int32_t install_path_cursor = 10;   // the index of the "~"
int32_t setup_input = 0;
int32_t setup_typed_key = 0;

// Scan codes of the 13 input slots in two layouts, in the order of kInputBitsOfSlot;
// IsSetupKeyDown tries row 1 before row 0.
const int16_t setup_key_layouts[2][13] = {
    {200, 208, 203, 205, 211, 14, 54, 184, 157, 57, 82, 207, 1},
    {72, 80, 75, 77, 83, 14, 79, 78, 156, 81, 82, 76, 83},
};

namespace {

constexpr const char kManualCard[] = "Manually Select Card";
constexpr const char kSetupFailed[] = "Setup Failed";
constexpr const char kUnableToInstall[] = "Unable to install into";
constexpr const char kUnableToCreate[] = "Unable to create";
constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;
constexpr int32_t kSetupPoolBytes = 1048576;
constexpr int32_t kTestSoundEffect = 205;
constexpr int32_t kFrameTicks = 2;
constexpr int32_t kCursorColour = 31;
// The input bit each key slot sets: slots 0 to 3 give up, down, left and right, slot 4 delete,
// slot 5 backspace.
constexpr int32_t kInputBitsOfSlot[13] = {0x1,  0x2,  0x4,  0x8,   0x400,  0x800, 0x80,
                                          0x10, 0x40, 0x20, 0x200, 0x1000, 0x100};
// Above every slot bit, so select and deselect never share a bit with a key slot.
constexpr int32_t kSelect = 0x100000, kDeselect = 0x200000;
constexpr int32_t kUp = 0x1, kDown = 0x2, kLeft = 0x4, kRight = 0x8, kDelete = 0x400, kBackspace = 0x800;

// Bits held in the previous frame, so that setup_input reports only keys newly pressed.
int32_t previous_input = 0;
// The last code accepted from the key ring; the same code is not taken again until the ring gives
// 0 or a code that types nothing.
int32_t last_typed_key = 0;
int32_t last_show_tick = 0;
// The two lines of the "Setup Failed" screen: what failed, and the path.
const char* failure_what = "";
char failure_path[200] = "";

// Maps a scan code to the character a path may take: digits, upper-case letters, ':', '\\' and
// keypad digits, and 0 for every other code. For example, code 16 gives 'Q' and code 82 gives '0'.
constexpr char make_chars_entry(int code) {
  constexpr const char* digits = "1234567890";
  constexpr const char* row1 = "QWERTYUIOP";
  constexpr const char* row2 = "ASDFGHJKL";
  constexpr const char* row3 = "ZXCVBNM";
  if (code >= 2 && code <= 11) return digits[code - 2];
  if (code >= 16 && code <= 25) return row1[code - 16];
  if (code >= 30 && code <= 38) return row2[code - 30];
  if (code == 39) return ':';
  if (code >= 44 && code <= 50) return row3[code - 44];
  if (code == 53 || code == 86 || code == 181) return '\\';
  switch (code) {
    case 71:
      return '7';
    case 72:
      return '8';
    case 73:
      return '9';
    case 75:
      return '4';
    case 76:
      return '5';
    case 77:
      return '6';
    case 79:
      return '1';
    case 80:
      return '2';
    case 81:
      return '3';
    case 82:
      return '0';
    default:
      return 0;
  }
}

// Built at compile time for codes 0 to 211; every reader checks that the code is below 212 first.
struct KeyChars {
  char c[212];
  constexpr KeyChars() : c() {
    for (int i = 0; i < 212; ++i) c[i] = make_chars_entry(i);
  }
};
constexpr KeyChars kKeyChars;

// Adds a string at (0, y) and its box; every string is centred later.
TextSlot* add(int32_t slot, int32_t y, const char* text) {
  setup_strings[slot] = AddTextString(0, y, 0, text);
  return setup_strings[slot];
}

void box(TextSlot* slot, int32_t width, int32_t height, int32_t depth) {
  AddTextBackground(slot, width, height, 0, 0, depth, 0, nullptr, 0);
}

// The highlight box of each state: width and depth.
struct Highlight {
  int32_t width, depth;
};
// A state without a highlight gets a zero-sized box.
Highlight highlight_of(int32_t state) {
  switch (state) {
    case kStateMain:
    case kStateComplete:
      return {268, 8};
    case kStateFailed:
      return {388, 8};
    case kStateSound:
      return {288, 8};
    case kStateSelectCard:
      return {288, 16};
    case kStateSelectPort:
    case kStateSelectDma:
    case kStateSelectIrq:
      return {188, 16};
    default:
      return {0, 0};
  }
}

// The old box is removed before setup_item moves, so only one item is ever boxed.
void move_highlight(int32_t state, int32_t to) {
  const Highlight h = highlight_of(state);
  RemoveTextBackground(setup_strings[setup_item]);
  setup_item = to;
  box(setup_strings[setup_item], h.width, 0, h.depth);
}

// Up and down between `first` and `last`.
void walk(int32_t state, int32_t first, int32_t last) {
  // One step per frame; when up and down are both pressed, up wins.
  if ((setup_input & kUp) && setup_item > first) move_highlight(state, setup_item - 1);
  else if ((setup_input & kDown) && setup_item < last) move_highlight(state, setup_item + 1);
}

// Clearing every string makes the next RunSetupFrame build the new state's screen; a negative item
// leaves setup_item for BuildSetupMenu to choose or clamp.
int32_t change_screen(int32_t state, int32_t item) {
  ClearSetupMenu();
  if (item >= 0) setup_item = item;
  return state;
}

// The lists end at -1, and a null list counts as empty.
int32_t list_length(const int16_t* list) {
  int32_t n = 0;
  if (list != nullptr)
    while (list[n] != -1) ++n;
  return n;
}

// Any state other than the port and DMA lists gets the IRQ list.
const int16_t* list_of_state(int32_t state) {
  return state == kStateSelectPort ? card_ports : state == kStateSelectDma ? card_dmas : card_irqs;
}

void show_path() { ChangeTextString(setup_strings[2], install_path); }

// A failure the user must see: nothing was saved, so the program must not
// end as "Finished".
int32_t fail(const char* what, const std::string& path) {
  // Kept in file state because the failure screen is built only on the next frame, after
  // change_screen has removed every string; a path is cut to 199 characters.
  failure_what = what;
  std::snprintf(failure_path, sizeof failure_path, "%s", path.c_str());
  return change_screen(kStateFailed, -1);
}

// The sound settings, and with `installed` the record of the installation
// after them: a setup that fails leaves nothing that a later run would take
// for an installation.
int32_t save_settings(bool installed = false) {
  // The installation record is written only once hmiset.cfg has been written, and a failure to
  // write the record is not reported.
  if (!WriteSoundConfig()) return fail(kUnableToCreate, CurrentPath("hmiset.cfg"));
  if (installed) WriteInstallPath();
  return change_screen(kStateFinished, -1);
}

// install_path always holds one '~' at install_path_cursor, and each key moves or edits around it.
// Left swaps the mark with the character before it: "C:\\KELVARN~" with the cursor at 10 becomes
// "C:\\KELVAR~N" with the cursor at 9.
void edit_directory() {
  const int32_t length = int32_t(std::strlen(install_path));
  char* p = install_path;
  const int32_t c = install_path_cursor;
  if (setup_input & kLeft) {
    if (c > 0) {
      p[c] = p[c - 1];
      p[c - 1] = '~';
      install_path_cursor = c - 1;
    }
  } else if (setup_input & kRight) {
    // Stops at length - 1 so the mark never passes the terminator.
    if (c < length - 1) {
      p[c] = p[c + 1];
      p[c + 1] = '~';
      install_path_cursor = c + 1;
    }
  } else if (setup_input & kBackspace) {
    if (c > 0) {
      // Moves the mark, the rest of the text and the terminator one place left, which removes the
      // character before the mark.
      std::memmove(p + c - 1, p + c, size_t(length - c + 1));
      install_path_cursor = c - 1;
    }
  } else if (setup_input & kDelete) {
    // Removes the character after the mark; length - c - 1 bytes include the terminator.
    if (c + 1 < length) std::memmove(p + c + 1, p + c + 2, size_t(length - c - 1));
  } else if (setup_typed_key != 0) {
    const char ch = setup_typed_key < 212 ? setup_key_chars[setup_typed_key] : 0;
    if (ch == 0) return;
    // Keeps the text, mark included, within 199 characters plus the terminator.
    if (length + 1 > 199) return;
    char copy[200];
    // Kept so that an insertion which makes an invalid path can be undone; for example, typing ':'
    // after "C:\\" is rejected and the old text comes back.
    std::memcpy(copy, p, size_t(length + 1));
    std::memmove(p + c + 1, p + c, size_t(length - c + 1));
    p[c] = ch;
    ++install_path_cursor;
    if (!ValidateInstallPath(p)) {
      std::memcpy(p, copy, size_t(length + 1));
      install_path_cursor = c;
    }
  } else {
    return;
  }
  show_path();
}

}   // namespace

const char* const setup_key_chars = kKeyChars.c;

// Accepts every prefix of a valid path so that typing can go on: an empty path, a letter from A to
// Z, "X:", and then any number of "\\" each followed by at most eight upper-case letters.
// "C:\\KELVARN" passes; "C:\\ABCDEFGHI" (nine letters) and "C:X" do not.
int32_t ValidateInstallPath(const char* text) {
  // The "~" cursor mark is no part of the path.
  char clean[256];
  size_t n = 0;
  for (const char* p = text; *p != 0 && n + 1 < sizeof clean; ++p)
    if (*p != '~') clean[n++] = *p;
  clean[n] = 0;
  const char* p = clean;
  if (*p == 0) return 1;
  if (*p < 'A' || *p > 'Z') return 0;
  ++p;
  if (*p == 0) return 1;
  if (*p++ != ':') return 0;
  while (*p == '\\') {
    ++p;
    int32_t letters = 0;
    while (*p >= 'A' && *p <= 'Z') {
      if (++letters > 8) return 0;
      ++p;
    }
  }
  return *p == 0 ? 1 : 0;
}

// A key code outside 1 to 255, or a null key_block, counts as up. If the row-1 key has a modifier
// partner, that partner alone decides and row 0 is not tried.
int32_t IsSetupKeyDown(int32_t slot) {
  const auto down = [](int32_t code) {
    return key_block != nullptr && code > 0 && code < 256 && key_block->keys[code] != 0;
  };
  const int32_t second = setup_key_layouts[1][slot];
  if (down(second)) return 1;
  if (const int32_t partner = ModifierPartner(second); partner != 0) return down(partner) ? 1 : 0;
  const int32_t first = setup_key_layouts[0][slot];
  if (down(first)) return 1;
  const int32_t partner = ModifierPartner(first);
  return partner != 0 && down(partner) ? 1 : 0;
}

void ReadSetupInput() {
  int32_t bits = 0;
  for (int32_t slot = 0; slot < 13; ++slot)
    if (IsSetupKeyDown(slot)) bits |= kInputBitsOfSlot[slot];
  // Holding up and down together also sets 0x1000, the bit of slot 11.
  if ((bits & kUp) && (bits & kDown)) bits |= 0x1000;
  const bool enter = key_block != nullptr && key_block->keys[kScanEnter] != 0;
  const bool esc = key_block != nullptr && key_block->keys[kScanEsc] != 0;
  // Enter or the action bit both count as select.
  if (enter || (bits & kInputAction)) bits |= kSelect;
  if (esc) bits |= kDeselect;
  // Left and right pressed together cancel each other out.
  if ((bits & kLeft) && (bits & kRight)) bits &= ~(kLeft | kRight);
  // A bit is reported only in the frame where its key goes from up to down.
  setup_input = bits & ~previous_input;
  previous_input = bits;

  const uint8_t code = ReadKeyRing();
  const char ch = code < 212 ? setup_key_chars[code] : 0;
  // A held key gives the same code frame after frame and is taken only once; a code that types
  // nothing clears the memory, so the next press counts again.
  if (code != 0 && code != last_typed_key && ch != 0) {
    setup_typed_key = code;
    last_typed_key = code;
  } else {
    setup_typed_key = 0;
    if (code == 0 || ch == 0) last_typed_key = 0;
  }
}

void ClearSetupMenu() {
  for (TextSlot*& slot : setup_strings) {
    RemoveTextString(slot);
    slot = nullptr;
  }
}

// Adds the state's strings at y offsets from the screen's middle, boxes them, clamps setup_item
// into the state's item range and highlights it, then centres every slot.
void BuildSetupMenu(int32_t state) {
  const auto highlight_item = [state] {
    const Highlight h = highlight_of(state);
    if (setup_strings[setup_item] != nullptr) box(setup_strings[setup_item], h.width, 0, h.depth);
  };
  switch (state) {
    case kStateMain:
      if (setup_mode == kSetupNotInstalled) {
        box(add(0, -27, " "), 280, 75, 16);
        box(add(1, -25, setup_texts[kTextTitle]), 276, 0, 8);
        add(2, 0, setup_texts[kTextInstall]);
        add(3, 25, setup_texts[kTextExit]);
        setup_item = 2;
      } else {
        box(add(0, -27, " "), 280, 100, 16);
        box(add(1, -25, setup_texts[kTextTitle]), 276, 0, 8);
        add(2, 0, setup_texts[kTextStartGame]);
        add(3, 25, setup_texts[kTextSoundSetup]);
        add(4, 50, setup_texts[kTextExit]);
        if (setup_item < 2 || setup_item > 4) setup_item = 2;
      }
      highlight_item();
      break;
    case kStateDirectory:
      box(add(0, -14, " "), 400, 50, 16);
      box(add(1, -12, setup_texts[kTextDirectory]), 396, 0, 8);
      add(2, 13, install_path);
      break;
    case kStateSound:
      box(add(0, -52, " "), 300, 225, 16);
      box(add(1, -50, setup_texts[kTextSoundCardSetup]), 296, 0, 16);
      // Slots 2 to 5 are blank lines that UpdateSoundCardLines fills; the walk range of 3 to 9
      // never highlights slot 2.
      for (int32_t i = 0; i < 4; ++i) add(2 + i, -25 + 25 * i, " ");
      UpdateSoundCardLines();
      add(6, 75, setup_texts[kTextAutoDetect]);
      add(7, 100, kManualCard);
      add(8, 125, setup_texts[kTextTest]);
      add(9, 150, setup_texts[kTextContinue]);
      // Falls back to slot 6, "Auto Detect".
      if (setup_item < 3 || setup_item > 9) setup_item = 6;
      highlight_item();
      break;
    case kStateSelectCard:
      box(add(0, -152, " "), 300, 380, 48);
      box(add(1, -150, setup_texts[kTextSelectCard]), 296, 0, 48);
      for (int32_t k = 0; k < kSoundCardCount; ++k) add(2 + k, -125 + 25 * k, SoundCardName(k));
      if (setup_item < 2 || setup_item > 15) setup_item = 2;
      highlight_item();
      break;
    case kStateSelectPort:
    case kStateSelectDma:
    case kStateSelectIrq: {
      const int16_t* list = list_of_state(state);
      const int32_t current = state == kStateSelectPort ? card_port : state == kStateSelectDma ? card_dma : card_irq;
      // A list longer than the screen's strings can hold is cut.
      const int32_t n = std::min(list_length(list), kSetupStringCount - 2);
      // Grows by 25 per entry: 3 entries give a box 100 high.
      box(add(0, -52, " "), 200, 25 * n + 25, 48);
      const SetupText title = state == kStateSelectPort  ? kTextSelectPort
                              : state == kStateSelectDma ? kTextSelectDma
                                                         : kTextSelectIrq;
      box(add(1, -50, setup_texts[title]), 196, 0, 48);
      setup_item = 2;
      for (int32_t k = 0; k < n; ++k) {
        char text[16];
        // Ports are shown in hex through uint16_t, so a value stored as negative int16_t still
        // prints as its 16-bit pattern.
        if (state == kStateSelectPort) std::snprintf(text, sizeof text, "%x", unsigned(uint16_t(list[k])));
        else std::snprintf(text, sizeof text, "%d", int(list[k]));
        add(2 + k, -25 + 25 * k, text);
        // The highlight starts on the current value when it is in the list, otherwise on the first
        // entry.
        if (list[k] == current) setup_item = 2 + k;
      }
      // Entries start at slot 2, so n entries end at slot n + 1.
      setup_last_item = n + 1;
      highlight_item();
      break;
    }
    case kStateComplete:
      box(add(0, -27, " "), 280, 75, 16);
      box(add(1, -25, setup_texts[kTextCompleteSetup]), 276, 0, 8);
      add(2, 0, setup_texts[kTextSaveSettings]);
      add(3, 25, setup_texts[kTextExit]);
      setup_item = 2;
      highlight_item();
      break;
    case kStateInstalling:
      box(add(0, -14, " "), 250, 50, 16);
      box(add(1, -12, setup_texts[kTextInstalling]), 246, 0, 8);
      add(2, 13, " ");
      break;
    case kStateFailed:
      box(add(0, -27, " "), 400, 100, 16);
      box(add(1, -25, kSetupFailed), 396, 0, 8);
      add(2, 0, failure_what);
      add(3, 25, failure_path);
      add(4, 50, setup_texts[kTextExit]);
      setup_item = 4;
      highlight_item();
      break;
    default:
      break;
  }
  for (TextSlot* slot : setup_strings) {
    CentreTextH(slot, 1);
    CentreTextV(slot, 1);
  }
}

int32_t UpdateSetupMenu(int32_t state) {
  const bool select = setup_input & kSelect;
  const bool esc = setup_input & kDeselect;
  switch (state) {
    case kStateMain: {
      // Not installed: Install and Exit in slots 2 and 3; installed: Start Game, Sound Setup and
      // Exit in slots 2 to 4.
      const int32_t last = setup_mode == kSetupNotInstalled ? 3 : 4;
      if (select) {
        if (setup_mode == kSetupNotInstalled) return change_screen(setup_item == 2 ? kStateDirectory : kStateQuit, -1);
        // Start Game ends the setup as kStateFinished without writing anything.
        if (setup_item == 2) return change_screen(kStateFinished, -1);
        if (setup_item == 3) return change_screen(kStateSound, 6);
        return change_screen(kStateQuit, -1);
      }
      walk(state, 2, last);
      return state;
    }
    case kStateDirectory:
      if (select) return change_screen(kStateSound, 6);
      if (esc) {
        // Esc puts back the default path with the mark at its end.
        std::snprintf(install_path, sizeof install_path, "%s", default_install_path);
        install_path_cursor = 10;
        return change_screen(kStateMain, 2);
      }
      edit_directory();
      return state;
    case kStateSound:
      // Cleared on every sound-screen frame, so a list opened from this screen returns here after
      // one choice.
      card_chain = 0;
      if (select) {
        switch (setup_item) {
          case 3:
          case 4:
          case 5: {
            const int16_t* list = setup_item == 3 ? card_ports : setup_item == 4 ? card_dmas : card_irqs;
            // Slots 3, 4 and 5 plus one are the port, DMA and IRQ list states, and state - 1 at
            // those lists leads back to the same line. A list opens only when a card is set and
            // that list exists.
            if (sound_device_id != kNoSoundCard && list != nullptr) return change_screen(setup_item + 1, -1);
            return state;
          }
          case 6:
            DetectSoundCard();
            UpdateSoundCardLines();
            return state;
          case 7:
            // Card k sits at slot k + 2, so the highlight starts on the current card.
            return change_screen(kStateSelectCard, sound_card + 2);
          case 8:
            // Plays only when effect 205 has a loaded sample.
            if (sample_lookup[kTestSoundEffect] >= 0 && sample_infos != nullptr)
              PlayTestSample(sample_infos[sample_lookup[kTestSoundEffect]].first_sample);
            return state;
          default:
            return change_screen(kStateComplete, -1);
        }
      }
      if (esc) {
        if (setup_mode == kSetupNotInstalled) return change_screen(kStateDirectory, -1);
        // In sound-only mode, Esc does nothing here.
        if (setup_mode == kSetupInstalled) return change_screen(kStateMain, 3);
        return state;
      }
      walk(state, 3, 9);
      return state;
    case kStateSelectCard:
      if (select) {
        // The card is set first and its lists are read again, so the port, DMA and IRQ chain uses
        // the new card's values; card 0 skips the chain.
        sound_card = setup_item - 2;
        SetSoundCard(sound_card, card_port, card_dma, card_irq);
        GetSoundCardLists(&card_ports, &card_dmas, &card_irqs);
        // A finished choice moves on to "Continue" (slot 9).
        if (sound_card == 0) return change_screen(kStateSound, 9);
        card_chain = 1;
        return change_screen(kStateSelectPort, -1);
      }
      if (esc) return change_screen(kStateSound, 7);
      walk(state, 2, 15);
      return state;
    case kStateSelectPort:
    case kStateSelectDma:
    case kStateSelectIrq: {
      const int32_t back_item = state - 1;   // the port, DMA or IRQ line
      if (select) {
        // Entries start at slot 2.
        const int16_t value = list_of_state(state)[setup_item - 2];
        if (state == kStateSelectPort) card_port = value;
        else if (state == kStateSelectDma) card_dma = value;
        else card_irq = value;
        SetSoundCard(sound_card, card_port, card_dma, card_irq);
        if (!card_chain) return change_screen(kStateSound, back_item);
        // The chain runs port, then DMA if the card has DMAs, then IRQ if it has IRQs, and ends on
        // "Continue".
        if (state == kStateSelectPort && card_dmas != nullptr) return change_screen(kStateSelectDma, -1);
        if (state != kStateSelectIrq && card_irqs != nullptr) return change_screen(kStateSelectIrq, -1);
        return change_screen(kStateSound, 9);
      }
      if (esc) return change_screen(kStateSound, back_item);
      walk(state, 2, setup_last_item);
      return state;
    }
    case kStateComplete:
      if (select) {
        // Slot 3 is Exit. An installed setup only writes settings; the other modes go to the
        // Installing screen.
        if (setup_item == 3) return change_screen(kStateQuit, -1);
        if (setup_mode == kSetupInstalled) return save_settings();
        return change_screen(kStateInstalling, -1);
      }
      // KEPT: back from "Complete Setup" the highlight is on "Test".
      if (esc) return change_screen(kStateSound, 8);
      walk(state, 2, 3);
      return state;
    // Runs on the frame after the Installing screen was built and drawn, so that screen is visible
    // during the copy.
    case kStateInstalling:
      // Without the directory nothing is installed, and settings written
      // elsewhere would be settings nobody looks for.
      if (setup_mode == kSetupSoundOnly) return save_settings();
      if (!InstallGame()) return fail(kUnableToInstall, install_path);
      return save_settings(true);
    case kStateFailed:
      // Either key ends as kStateFailedEnd, which EndSetup turns into kSetupFailedExitCode.
      if (select || esc) return change_screen(kStateFailedEnd, -1);
      return state;
    default:
      return state;
  }
}

// Slot 2 is the progress line of the Installing screen and the path line of the directory screen.
void ChangeSetupLine(const char* text) { ChangeTextString(setup_strings[2], text); }

// Copies the background from back_buffer when it holds a whole screen, otherwise clears the screen
// to colour 0.
void DrawSetupBackground() {
  const size_t bytes = size_t(game_surface.width) * size_t(game_surface.height);
  if (game_surface.buffer == nullptr) return;
  if (back_buffer != nullptr && size_t(back_buffer_size) >= bytes) std::memcpy(game_surface.buffer, back_buffer, bytes);
  else std::memset(game_surface.buffer, 0, bytes);
}

// A sprite of -1 draws only the cursor. The cursor box spans the sprite's top and bottom scaled by
// 16.16 scale_y, or glyph_height above y when no sprite is known.
void InsertGlyphSprite(int32_t x, int32_t y, int32_t z, int32_t scale_x, int32_t scale_y, int32_t sprite,
                       int32_t cursor_width, int32_t glyph_height) {
  if (sprite >= 0) InsertScaledScreenSprite(x, y, z, scale_x, scale_y, sprite, kTextShade);
  if (cursor_width <= 0) return;
  int32_t top = y - glyph_height, bottom = y;
  if (sprite >= 0 && sprite < kMaxSpriteTextures) {
    const SpriteTexture& s = sprite_textures[sprite];
    // With scale_y at 0x18000, a top of -10 becomes -15.
    top = y + int32_t((int64_t(scale_y) * s.top) >> 16);
    bottom = y + int32_t((int64_t(scale_y) * s.bottom) >> 16);
  }
  int16_t* rec = ReservePrimitive(3 + 4 * kFlatVertexWords);
  if (rec == nullptr) return;
  // Drawn from 2 below the top to 1 below the bottom.
  const int16_t x1 = int16_t(x), x2 = int16_t(x + cursor_width), y1 = int16_t(top + 2), y2 = int16_t(bottom + 1);
  rec[0] = kPrimFlat;
  rec[1] = kCursorColour;
  rec[2] = 4;
  const int16_t corners[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
  std::memcpy(rec + 3, corners, sizeof corners);
  // Behind the glyph, in front of the boxes.
  CommitPrimitive(rec, 3 + 4 * kFlatVertexWords, z * 8 + 4);
}

// Walks the text: a '~' makes the next glyph or space carry a cursor box as wide as its advance,
// codes 16 to 31 are skipped, and '(', ')' and '$' are drawn without advancing.
void DrawSetupString(TextSlot* slot) {
  if (slot == nullptr || !(slot->text_flags & kTextActive)) return;
  int32_t px = slot->x, py = slot->y;
  const int32_t w = GetTextWidth(slot);
  if (slot->text_flags & kTextCentreH) px += (game_surface.rect_w - w) / 2;
  // Adds half the height, so the y offsets given to add() are measured from the middle: y -27 on a
  // 480-high rect draws at 213.
  if (slot->text_flags & kTextCentreV) py += game_surface.rect_h / 2;
  const auto scaled = [](int32_t amount, int32_t scale) { return int32_t((int64_t(amount) * scale) >> 16); };
  const int32_t text_x = px;   // the box stands where the text starts
  const int32_t first_sprite = FontFirstSprite();
  bool cursor = false;
  for (const char* p = slot->text; *p != 0; ++p) {
    const uint8_t c = uint8_t(*p);
    if (c == '~') {
      cursor = true;
      continue;
    }
    if (c >= 16 && c <= 31) continue;
    if (c == ' ') {
      if (cursor)
        InsertGlyphSprite(px, py, slot->z, slot->scale_x, slot->scale_y, -1, scaled(slot->word_spacing, slot->scale_x),
                          12);
      cursor = false;
      px += scaled(slot->word_spacing, slot->scale_x);
      continue;
    }
    const int32_t glyph = GlyphOfCharacter(c);
    if (glyph < 0) continue;
    // In 16.16 fixed point: spacing plus width of 10 at scale 0x10000 advances 10 pixels.
    const int32_t advance = scaled(slot->letter_spacing + GlyphWidth(glyph), slot->scale_x);
    InsertGlyphSprite(px, py, slot->z, slot->scale_x, slot->scale_y, first_sprite >= 0 ? first_sprite + glyph : -1,
                      cursor ? advance : 0, 12);
    cursor = false;
    if (c == '(' || c == ')' || c == '$') continue;
    px += advance;
  }
  // Outline frames are not drawn here.
  DrawTextBox(slot, text_x, py, w, slot->text_flags & kTextBackground);
}

void FlushDrawList() {
  SortDrawList();
  RenderDrawList();
}

// Waits until kFrameTicks have passed since the last frame was shown, then returns the ticks that
// passed.
int32_t ShowSetupFrame() {
  while (tick_count - last_show_tick < kFrameTicks) MachineIdle();
  ShowScreen();
  const int32_t ticks = tick_count - last_show_tick;
  last_show_tick = tick_count;
  return ticks;
}

// Draws every active text slot, not only setup_strings, over the background, then sorts and
// renders the list before showing the frame.
void DrawSetupFrame() {
  ResetDrawList();
  DrawSetupBackground();
  for (int32_t i = 0; i < kTextSlotCount; ++i)
    if (text_slots[i].text_flags & kTextActive) DrawSetupString(&text_slots[i]);
  FlushDrawList();
  ShowSetupFrame();
}

// Installed as the platform's mode-set hook; it replaces the surface buffer with a zeroed one of
// width * height * bytes_per_pixel bytes.
int32_t SetSetupScreenMode(DisplaySurface* surface) {
  // Mode set as the game does, then the buffer of exactly this screen's size.
  const int32_t fell_back = SetScreenMode(surface);
  std::free(surface->buffer);
  surface->buffer =
      static_cast<uint8_t*>(std::calloc(size_t(surface->width) * size_t(surface->height) * size_t(bytes_per_pixel), 1));
  if (surface->buffer == nullptr) OutOfMemoryFatal();
  screen_buffer_size = uint32_t(surface->width) * uint32_t(surface->height) * uint32_t(bytes_per_pixel);
  return fell_back;
}

// Releases the pool before the fatal exit.
void SetupFatal(const char* message) {
  if (game_pool != nullptr) game_pool_release();
  PlatformFatal("%s", message);
}

// Sets the 640 by 480 surface and the hooks before InitPlatform is given the surface.
void InitSetupSystem() {
  game_surface.width = kScreenWidth;
  game_surface.height = kScreenHeight;
  game_surface.rect_x = 0;
  game_surface.rect_y = 0;
  game_surface.rect_w = kScreenWidth;
  game_surface.rect_h = kScreenHeight;
  game_surface.copy_kind = 0;
  platform_sound_start = InitSetupSound;
  platform_set_screen_mode = SetSetupScreenMode;
  platform_fatal_exit_code = kSetupFatalExitCode;
  InitPlatform(&game_surface, kPlatformAlwaysSet | kPlatformCdAudio);
  // The installer's pool: a budget of 1 MiB for the parts of the title
  // level it keeps.
  game_pool_size = kSetupPoolBytes;
  if (!game_pool_allocate()) SetupFatal("ERROR: Unable to allocate enough memory to run");
}

void InitSetupScreen() {
  // Centres a view window scaled by window_scale; StartSetup sets the scale to 1.0 first, so the
  // window covers the whole screen.
  const int32_t w = int32_t(game_surface.width * window_scale);
  const int32_t h = int32_t(game_surface.height * window_scale);
  SetupViewWindow((game_surface.width - w) / 2, (game_surface.height - h) / 2, w, h, 10, 20480, 80, game_surface.width,
                  game_surface.buffer);
  AllocateBackBuffer();
}

// Keeps only the part after the last '\\' or '/', so "dir/x" is compared as "x". Only the
// installer's names read the path record; every other name gives sound-only mode.
int32_t SetupModeFromName(const char* argv0) {
  const char* name = argv0 != nullptr ? argv0 : "";
  for (const char* p = name; *p != 0; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  if (std::strcmp(name, kInstallProgramName) == 0 || std::strcmp(name, kInstallProgramHostName) == 0)
    return ReadInstallPath() ? kSetupInstalled : kSetupNotInstalled;
  return kSetupSoundOnly;
}

int32_t StartSetup(const char* argv0) {
  InitSetupSystem();
  window_scale = 1.0;
  std::memset(level_palette, 0, sizeof level_palette);
  StartPaletteFade(1, level_palette);
  InitSetupScreen();
  S_LoadPcxScreen("data\\install");
  ShowScreen();
  StartPaletteFade(1, level_palette);
  S_SaveBackground();
  if (!LoadSetupLevel()) SetupFatal("ERROR: Unable to locate level data");
  ResetTextStrings();
  // ResetTextStrings has already dropped the strings, so the slots are only nulled here.
  for (TextSlot*& slot : setup_strings) slot = nullptr;
  message_buffer[0] = 0;

  setup_mode = SetupModeFromName(argv0);
  int32_t state = kStateMain;
  // Sound-only mode opens on the sound screen at "Auto Detect".
  if (setup_mode == kSetupSoundOnly) {
    setup_item = 6;
    state = kStateSound;
  }
  card_chain = 0;
  BuildSetupMenu(state);
  return state;
}

int32_t RunSetupFrame(int32_t state) {
  ReadSetupInput();
  state = UpdateSetupMenu(state);
  // A null slot 0 means change_screen ran; negative states have no screen to build.
  if (setup_strings[0] == nullptr && state >= 0) BuildSetupMenu(state);
  DrawSetupFrame();
  return state;
}

void EndSetup(int32_t state) {
  S_FadeScreenOut();
  if (game_pool != nullptr) game_pool_release();
  ShutdownPlatform();
  // Quit exits with 0, a failed setup with kSetupFailedExitCode, and any other end with 1.
  MachineExit(state == kStateQuit ? 0 : state == kStateFailedEnd ? kSetupFailedExitCode : 1);
}

namespace {

// Closing the window or SIGINT/SIGTERM ends the installer as "Exit" does.
// While it starts, the screen is not up yet, nor the tick that a fade waits
// on: the platform is put back as far as it was started.
void quit_while_starting() {
  // No fade is run here, because the screen and the tick it waits on may not be up yet.
  if (game_pool != nullptr) game_pool_release();
  ShutdownPlatform();
  MachineExit(0);
}
void quit_from_host() { EndSetup(kStateQuit); }

}   // namespace

void SetupMain(const char* argv0) {
  MachineSetQuitHandler(quit_while_starting);
  int32_t state = StartSetup(argv0);
  // Swapped once StartSetup returns, when EndSetup's fade can run.
  MachineSetQuitHandler(quit_from_host);
  while (state >= 0) state = RunSetupFrame(state);
  EndSetup(state);
}

// Puts every variable of the file, the sound setup and the install files back to their starting
// values, so that setup can start again from the beginning.
void SetupToProgramStart() {
  ClearSetupMenu();
  setup_mode = kSetupSoundOnly;
  setup_item = 2;
  setup_last_item = 2;
  card_chain = 0;
  std::snprintf(install_path, sizeof install_path, "%s", default_install_path);
  install_path_cursor = 10;
  setup_input = 0;
  setup_typed_key = 0;
  previous_input = 0;
  last_typed_key = 0;
  last_show_tick = 0;
  failure_what = "";
  failure_path[0] = 0;
  SetupSoundToProgramStart();
  InstallFilesToProgramStart();
}
