// The option pages: the passport with its savegame list, the detail, sound
// and controls pages, and what the other items do once opened.
#include "frontend/option_pages.h"

#include <cstdio>
#include <cstring>

#include "accel/accel.h"
#include "frontend/inventory.h"
#include "frontend/text.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/level_list.h"
#include "kernel/world/savegame.h"
#include "kernel/world/settings.h"
#include "kernel/world/sound_effects.h"
#include "kernel/world/system.h"
#include "platform/cd_audio.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/platform.h"
#include "render/geometry/view_window.h"
#include "render/insert.h"

// Fields in declaration order: one line, nothing selected or scrolled, 272 wide, 18-high lines, at
// x 0, y -32, z 0. The lines are the save-slot buffer, stepped by kSaveSlotLineSize.
// OptionPagesToProgramStart rebuilds the same value.
MenuList savegame_list = {
    1, 0, 0, 0, 0, 272, 18, 0, -32, 0, "Select Level", &savegame_list_lines[0][0], kSaveSlotLineSize};
TextSlot* passport_page_text = nullptr;
int32_t passport_list_open = 0;
TextSlot* detail_texts[5] = {};
TextSlot* volume_texts[4] = {};
int16_t volume_line = 0;
TextSlot* controls_header_text = nullptr;
TextSlot* controls_frame_text = nullptr;
TextSlot* action_texts[13] = {};
TextSlot* key_texts[13] = {};
int32_t controls_cursor = -1;
int32_t controls_state = 0;
int32_t controls_layout = 0;

namespace {

// A background box with a corner table is four darkened quarters without a
// bevel; the table's contents are never read.
const int16_t kCornerTable[4] = {};

// Sound effect number played on each passport page turn and on each frame a volume key is held.
constexpr int32_t kSoundPage = 115;
constexpr int32_t kHighlightColour = 4;
constexpr int32_t kFrameColour = 15;
constexpr int32_t kVolumeSteps = 10;
constexpr int32_t kVolumeRepeatTicks = 10;
constexpr int32_t kDuplicateFlashRate = 20;
// Animation frames between passport pages: goal frame open_frame + 5 × n shows page n.
constexpr int32_t kPassportPageFrames = 5;

// Codes 0 to 274. Keyboard codes sit below 256 and joystick buttons from 256 up.
constexpr int32_t kKeyCodeCount = 275;
// Built at compile time. Any code left null here has no name, and KeyName's null is what
// refused_key and the controls page treat as unbindable.
struct KeyNameTable {
  const char* names[kKeyCodeCount] = {};
  constexpr KeyNameTable() {
    const char* row1[] = {"ESC", "1",    "2",   "3",   "4",    "5",     "6",    "7",   "8",     "9",   "0", "-",
                          "+",   "BKSP", "TAB", "Q",   "W",    "E",     "R",    "T",   "Y",     "U",   "I", "O",
                          "P",   "<",    ">",   "RET", "CTRL", "A",     "S",    "D",   "F",     "G",   "H", "J",
                          "K",   "L",    ";",   "'",   "`",    "SHIFT", "#",    "Z",   "X",     "C",   "V", "B",
                          "N",   "M",    ",",   ".",   "/",    "SHIFT", "PADx", "ALT", "SPACE", "CAPS"};
    // row1[i] goes to code i + 1, so ESC is code 1, RET is 28 and CAPS is 58.
    for (int32_t i = 0; i < int32_t(sizeof row1 / sizeof row1[0]); ++i) names[1 + i] = row1[i];
    names[69] = "NMLK";
    const char* pad[] = {"PAD7", "PAD8", "PAD9", "PAD-", "PAD4", "PAD5", "PAD6",
                         "PAD+", "PAD1", "PAD2", "PAD3", "PAD0", "PAD."};
    // Keypad names fill codes 71 to 83.
    for (int32_t i = 0; i < 13; ++i) names[71 + i] = pad[i];
    names[86] = "\\";
    names[156] = "ENTER";
    names[157] = "CTRL";
    names[170] = "SHIFT";
    names[181] = "PAD/";
    names[184] = "ALT";
    names[199] = "HOME";
    names[200] = "UP";
    names[201] = "PGUP";
    names[203] = "LEFT";
    names[205] = "RIGHT";
    names[207] = "END";
    names[208] = "DOWN";
    names[209] = "PGDN";
    names[210] = "INS";
    names[211] = "DEL";
    names[256] = "JOY5";
    names[257] = "JOY1";
    names[258] = "JOY2";
    names[260] = "JOY3";
    names[264] = "JOY4";
    names[272] = "JOY6";
    names[273] = "JOY7";
    names[274] = "JOY8";
  }
};
constexpr KeyNameTable kKeyNames;

// Clears both the held and the newly-pressed input words, so nothing read this frame reaches the
// ring or later checks.
void clear_inputs() {
  input_bits = 0;
  input_pressed = 0;
}

// Frees the text only if one exists, then nulls the pointer. Pages can call it on slots that were
// never built.
void remove_text(TextSlot** slot) {
  if (*slot == nullptr) return;
  RemoveTextString(*slot);
  *slot = nullptr;
}

TextSlot* add_centred(int32_t x, int32_t y, const char* text) {
  TextSlot* slot = AddTextString(x, y, 0, text);
  CentreTextH(slot, 1);
  CentreTextV(slot, 1);
  return slot;
}

// The passport's page caption, at the bottom of the screen.
void show_page_caption(const char* text) {
  // Added once per page. Page turns and closing remove it, so the next page's caption can appear.
  if (passport_page_text != nullptr) return;
  passport_page_text = AddTextString(0, -16, 0, text);
  AlignTextBottom(passport_page_text, 1);
  CentreTextH(passport_page_text, 1);
}

void highlight(TextSlot* slot, int32_t width, int32_t z_offset) {
  AddTextBackground(slot, width, 0, 0, 0, z_offset, 0, nullptr, 0);
  AddTextOutline(slot, 1, kHighlightColour, nullptr, 0);
}
void unhighlight(TextSlot* slot) {
  RemoveTextBackground(slot);
  RemoveTextOutline(slot);
}

// held reads input_bits (down this frame), pressed reads input_pressed (newly pressed), so volume
// steps repeat while held but other keys act once.
bool held(int32_t bits) { return (input_bits & bits) != 0; }
bool pressed(int32_t bits) { return (input_pressed & bits) != 0; }

// Opens the savegame list with the slot scan's lines.
void open_savegame_list() {
  HideRingTitles();
  HideItemCaption();
  // line_slots holds only 16 texts, so the count is capped at 16.
  savegame_list.line_count = savegame_list_line_count <= kMenuListLines ? savegame_list_line_count : kMenuListLines;
  savegame_list.selected_line = savegame_list_selected_line;
  if (savegame_list.selected_line < 0 || savegame_list.selected_line >= savegame_list.line_count)
    savegame_list.selected_line = 0;
  LayoutMenuListLines(&savegame_list);
  // Nulling the slots makes DoSaveSlotList build every text afresh on its first frame.
  savegame_list.title_slot = savegame_list.background_slot = nullptr;
  savegame_list.up_arrow_slot = savegame_list.down_arrow_slot = nullptr;
  for (TextSlot*& s : savegame_list.line_slots) s = nullptr;
  // Clears the Select that opened the list, so it does not choose a line on the same frame.
  clear_inputs();
  passport_list_open = 1;
}

// The open list of page 0 or 1; true when it ran this frame.
void run_savegame_list() {
  // While choosing (0), inputs are cleared so the passport below does not turn or close. On a
  // choice, Select is left set, so DoPassport's Select step records the page and closes.
  const int32_t r = DoSaveSlotList(&savegame_list);
  if (r == 0) {
    clear_inputs();
  } else if (r > 0) {
    passport_slot = r - 1;
    passport_list_open = 0;   // Select stays: the passport is chosen
  } else {
    passport_list_open = 0;
    // On cancel in save or load mode the Deselect is kept and closes the passport below; elsewhere
    // it is dropped and the page stays open.
    if (inventory_mode != kInventorySaveMode && inventory_mode != kInventoryLoadMode) clear_inputs();
  }
}

void close_passport(RingItem* item, int32_t page) {
  // Page 2 (exit) plays forward to the last frame; the other pages play back to frame 0.
  if (page == 2) {
    item->goal_frame = int16_t(item->frame_count - 1);
    item->frame_step = 1;
  } else {
    item->goal_frame = 0;
    item->frame_step = -1;
  }
  remove_text(&passport_page_text);
}

const char* line_text(const MenuList* list, int32_t line) {
  // Bounded by the 16-line buffer, not by line_count: lines past the count give whatever the
  // buffer holds.
  if (line < 0 || line >= kMenuListLines) return "";
  return list->list_lines + line * list->line_stride;
}

const int16_t* shown_layout() { return controls_layout ? user_keys : default_keys; }

void controls_highlight(TextSlot* slot) {
  AddTextBackground(slot, 0, 0, 0, 0, 48, 0, nullptr, 0);
  if (software_only_build) AddTextOutline(slot, 1, kHighlightColour, nullptr, 0);
}
void controls_unhighlight(TextSlot* slot) {
  RemoveTextBackground(slot);
  if (software_only_build) RemoveTextOutline(slot);
}
// Cursor -1 is the header ("Default Keys"/"User Keys"); 0 to 12 are the action names.
TextSlot* cursor_text(int32_t cursor) { return cursor < 0 ? controls_header_text : action_texts[cursor]; }

// The controls page's other column for each action.
int32_t other_column(int32_t action) {
  // Moves to the action on the same row in the other column. Rows pair 0↔7 … 4↔11 and 6↔12. Action
  // 5 has no right-hand partner and goes to 12, while 12 goes back to 6.
  if (action == 5 || action == 6) return 12;
  if (action < 5) return action + 7;
  if (action < 12) return action - 7;
  return 6;
}

bool refused_key(int32_t code) {
  // Besides unnamed codes, ESC (1), RET (28) and the four arrows (200, 203, 205, 208) cannot be
  // bound.
  return KeyName(code) == nullptr || code == 1 || code == 28 || code == 200 || code == 203 || code == 205 ||
         code == 208;
}

}   // namespace

const char* KeyName(int32_t code) { return code >= 0 && code < kKeyCodeCount ? kKeyNames.names[code] : nullptr; }

// Restores every option-page global to its declared starting value. Text pointers are nulled, not
// removed, so this assumes no page texts are live.
void OptionPagesToProgramStart() {
  savegame_list =
      MenuList{1, 0, 0, 0, 0, 272, 18, 0, -32, 0, "Select Level", &savegame_list_lines[0][0], kSaveSlotLineSize};
  passport_page_text = nullptr;
  passport_list_open = 0;
  for (TextSlot*& t : detail_texts) t = nullptr;
  for (TextSlot*& t : volume_texts) t = nullptr;
  volume_line = 0;
  controls_header_text = controls_frame_text = nullptr;
  for (TextSlot*& t : action_texts) t = nullptr;
  for (TextSlot*& t : key_texts) t = nullptr;
  controls_cursor = -1;
  controls_state = 0;
  controls_layout = 0;
}

void DoItemOption(RingItem* item) {
  const int16_t o = item->object_id;
  switch (o) {
    // Each option item is sent to its page once it has opened on the ring.
    case kInvPassportOpen:
      DoPassport(item);
      return;
    case kInvCompass:
      // Select or Deselect plays the compass forward to its last frame.
      if (pressed(kInputSelect | kInputDeselect)) {
        item->frame_step = 1;
        item->goal_frame = int16_t(item->frame_count - 1);
      }
      return;
    case kInvDetail:
      DoDetailPage(item);
      return;
    case kInvSound:
      DoVolumePage(item);
      return;
    case kInvControls:
      DoControlsPage(item);
      return;
    case kInvPistols:
    case kInvShotgun:
    case kInvMagnums:
    case kInvUzis:
    case kInvGrenade:
    case kInvSmallMedipack:
    case kInvLargeMedipack:
    case 114:
    case 115:
    case 116:
    case 117:
    case 133:
    case 134:
    case 135:
    case 136:
    case 148:
    case 149:
    case kInvArtefact:
      // These items get Select as if pressed, so the ring uses them on the frame they finish
      // opening.
      input_pressed = kInputSelect;   // used as soon as it has opened
      return;
    case kInvPistolClips:
    case kInvShotgunShells:
    case kInvMagnumClips:
    case kInvUziClips:
      return;
    default:
      // Any other item closes back to frame 0 on Select or Deselect.
      if (pressed(kInputSelect | kInputDeselect)) {
        item->goal_frame = 0;
        item->frame_step = -1;
      }
      return;
  }
}

void DoPassport(RingItem* item) {
  // The ring's item name is removed every frame, because the passport shows its own page caption
  // instead.
  remove_text(&item_name_text);
  const int32_t offset = item->goal_frame - item->open_frame;
  // Page n only when the goal sits exactly on a page boundary. For example, goal = open + 10 gives
  // page 2, while open + 7 gives -1 and nothing is shown.
  const int32_t page = offset % kPassportPageFrames == 0 ? offset / kPassportPageFrames : -1;
  const int32_t mode = inventory_mode;
  const bool title_or_home = mode == kInventoryTitleMode || active_level == kLevelHome;
  // In save or load mode the player cannot turn pages; only the turns this function fakes below
  // can.
  if (mode == kInventorySaveMode || mode == kInventoryLoadMode) input_pressed &= ~(kInputLeft | kInputRight);

  if (page == 0) {
    if (passport_list_open) {
      run_savegame_list();
    } else if (saved_game_count == 0 || mode == kInventorySaveMode) {
      // The faked Right is handled by the Right step below in this same call.
      input_pressed = kInputRight;   // the page turns on by itself
    } else {
      show_page_caption("Load Game");
      if (pressed(kInputSelect) || mode == kInventoryLoadMode) open_savegame_list();
    }
  } else if (page == 1) {
    if (passport_list_open) {
      run_savegame_list();
    } else if (mode == kInventoryGameOverMode) {
      // Game over skips the save page in whichever direction the passport is already turning.
      input_pressed = item->frame_step == -1 ? kInputLeft : kInputRight;   // skipped
    } else {
      show_page_caption(title_or_home ? "New Game" : "Save Game");
      if (pressed(kInputSelect) || mode == kInventorySaveMode) {
        // From the title or home level, New Game needs no list: the active level becomes the
        // chosen slot, and Select then closes the passport below.
        if (title_or_home) passport_slot = active_level;
        else open_savegame_list();
      }
    }
  } else if (page == 2) {
    show_page_caption(mode == kInventoryTitleMode ? "Exit Game" : "Exit to Title");
  }

  const bool saves = saved_game_count != 0;
  // In game over with no saves, Left is ignored, so the page cannot be left towards load.
  if (pressed(kInputLeft) && !(mode == kInventoryGameOverMode && !saves)) {
    item->goal_frame = int16_t(item->goal_frame - kPassportPageFrames);
    item->frame_step = -1;
    if (saves) {
      // With saves, page 0 is the floor. Without saves, page 1 is the floor, and turning left from
      // it snaps back to open + 5.
      if (item->goal_frame < item->open_frame) {
        item->goal_frame = item->open_frame;
      } else {
        mn_play_effect(kSoundPage, nullptr, 2);
        remove_text(&passport_page_text);
      }
    } else if (item->goal_frame >= item->open_frame + kPassportPageFrames) {
      remove_text(&passport_page_text);
    } else {
      item->goal_frame = int16_t(item->open_frame + kPassportPageFrames);   // page 0 is out of reach
    }
    clear_inputs();
  }
  if (pressed(kInputRight)) {
    item->goal_frame = int16_t(item->goal_frame + kPassportPageFrames);
    item->frame_step = 1;
    // The last reachable page is frame_count - 6. Trying to turn past it clamps there, without a
    // page sound and without removing the caption.
    if (item->goal_frame > item->frame_count - 6) {
      item->goal_frame = int16_t(item->frame_count - 6);
    } else {
      mn_play_effect(kSoundPage, nullptr, 2);
      remove_text(&passport_page_text);
    }
    clear_inputs();
  }
  if (pressed(kInputDeselect)) {
    // Deselect is swallowed in game over; elsewhere it closes in the direction the page needs.
    if (mode == kInventoryGameOverMode) clear_inputs();   // game over cannot be cancelled
    else close_passport(item, page);
  }
  if (pressed(kInputSelect)) {
    // The page left open when Select arrives is what passport_page reports; -1 if it came between
    // pages.
    passport_page = page;
    close_passport(item, page);
  }
}

int32_t DoSaveSlotList(MenuList* list) {
  // Layout is reset here every frame for the screen mode, so values set by LayoutMenuListLines do
  // not survive into drawing.
  list->visible_lines = display_high_res ? 10 : 5;
  list->list_y = int16_t(display_high_res ? -80 : -20);
  const int32_t line_height = list->line_height;
  const int32_t visible = list->visible_lines;
  const int32_t count = list->line_count <= kMenuListLines ? list->line_count : kMenuListLines;
  const int32_t n = count < visible ? count : visible;
  // Y of the first line. For example, low res with 18-high lines gives -20 - (5 × 18 + 10) = -120,
  // with later lines at -102, -84 and so on.
  const int32_t top = list->list_y - (visible * line_height + 10);

  if (list->title_slot == nullptr) {
    list->title_slot = AddTextString(list->list_x, top - line_height - 10, list->list_z, list->list_title);
    CentreTextH(list->title_slot, 1);
    AlignTextBottom(list->title_slot, 1);
    AddTextBackground(list->title_slot, list->list_width - 4, 0, 0, 0, 8, 0, kCornerTable, 0);
    AddTextOutline(list->title_slot, 1, kHighlightColour, nullptr, 0);
  }
  if (list->background_slot == nullptr) {
    // The frame spans title to last line: 5 × 18 + 10 + 18 + 12 = 130 high at low resolution.
    list->background_slot = AddTextString(list->list_x, top - line_height - 12, 0, " ");
    CentreTextH(list->background_slot, 1);
    AlignTextBottom(list->background_slot, 1);
    AddTextBackground(list->background_slot, list->list_width, visible * line_height + 10 + line_height + 12, 0, 0, 48,
                      0, kCornerTable, 0);
    AddTextOutline(list->background_slot, 1, kFrameColour, nullptr, 0);
  }
  // Up arrow only while lines are scrolled off the top.
  if (list->first_line > 0) {
    if (list->up_arrow_slot == nullptr) {
      list->up_arrow_slot = AddTextString(list->list_x, top - line_height, 0, " ");
      CentreTextH(list->up_arrow_slot, 1);
      AlignTextBottom(list->up_arrow_slot, 1);
      AddTextBackground(list->up_arrow_slot, 16, 6, 0, 8, 8, 0, kCornerTable, 0);
    }
  } else if (list->up_arrow_slot != nullptr) {
    remove_text(&list->up_arrow_slot);
  }
  if (list->first_line + visible < count) {
    if (list->down_arrow_slot == nullptr) {
      list->down_arrow_slot = AddTextString(list->list_x, list->list_y - 8, 0, " ");
      CentreTextH(list->down_arrow_slot, 1);
      AlignTextBottom(list->down_arrow_slot, 1);
      AddTextBackground(list->down_arrow_slot, 16, 6, 0, 0, 8, 0, kCornerTable, 0);
    }
  } else if (list->down_arrow_slot != nullptr) {
    remove_text(&list->down_arrow_slot);
  }

  for (int32_t i = 0; i < n; ++i) {
    const int32_t line = list->first_line + i;
    TextSlot*& slot = list->line_slots[i];
    // Each visible row keeps one text; scrolling rewrites its string rather than rebuilding it.
    if (slot == nullptr) {
      slot = AddTextString(0, top + i * line_height, 0, line_text(list, line));
      CentreTextH(slot, 1);
      AlignTextBottom(slot, 1);
    }
    if (line == list->selected_line) {
      AddTextBackground(slot, list->list_width - 12, 0, 0, 0, 16, 0, kCornerTable, 0);
      AddTextOutline(slot, 1, kHighlightColour, nullptr, 0);
    } else {
      RemoveTextBackground(slot);
      RemoveTextOutline(slot);
    }
    // Rows are rewritten whenever first_line differs from the value saved before the last move,
    // which keeps row text in step after a scroll.
    if (list->first_line != list->previous_first_line) ChangeTextString(slot, line_text(list, line));
  }

  // Back moves down the list, scrolling by one when the selection passes the bottom row. The line
  // is remembered for the next opening.
  if (pressed(kInputBack)) {
    if (list->selected_line < count - 1) ++list->selected_line;
    list->previous_first_line = list->first_line;
    if (list->selected_line >= list->first_line + visible) ++list->first_line;
    savegame_list_selected_line = list->selected_line;
  } else if (pressed(kInputForward)) {
    if (list->selected_line > 0) --list->selected_line;
    list->previous_first_line = list->first_line;
    if (list->selected_line < list->first_line) --list->first_line;
    savegame_list_selected_line = list->selected_line;
  } else if (pressed(kInputSelect)) {
    // Only the first 12 characters are compared. Loading is recognised by the passport caption, so
    // empty slots can still be chosen for saving.
    const bool empty = std::strncmp(line_text(list, list->selected_line), "- EMPTY SLOT", 12) == 0;
    const bool loading = passport_page_text != nullptr && std::strcmp(passport_page_text->text, "Load Game") == 0;
    if (empty && loading) {
      // Nothing is chosen this frame; the caller then clears the remaining inputs.
      input_bits = 0;   // an empty slot cannot be loaded
      return 0;
    }
    RemoveListTexts(list);
    // One-based, so 0 stays free to mean still choosing.
    return list->selected_line + 1;
  } else if (pressed(kInputDeselect)) {
    RemoveListTexts(list);
    return -1;
  }
  return 0;
}

void RemoveListTexts(MenuList* list) {
  remove_text(&list->title_slot);
  remove_text(&list->background_slot);
  remove_text(&list->up_arrow_slot);
  remove_text(&list->down_arrow_slot);
  for (TextSlot*& s : list->line_slots) remove_text(&s);
}

// With hardware acceleration on, the two-option accelerated page is used instead.
void DoDetailPage(RingItem* item) {
  if (accel_enabled && !software_only_build) {
    DoAccelDetailPage(item);
    return;
  }
  // detail_level indexes detail_texts directly (0 Low, 1 Medium, 2 High), so it is clamped to 0 to
  // 2 before use.
  if (detail_level < 0 || detail_level > 2) detail_level = 0;
  if (detail_texts[0] == nullptr) {
    detail_texts[2] = add_centred(0, 0, "High");
    detail_texts[1] = add_centred(0, 25, "Medium");
    detail_texts[0] = add_centred(0, 50, "Low");
    // Entry 3 is a blank text carrying the page frame, and entry 4 is the title.
    detail_texts[3] = add_centred(0, -32, " ");
    detail_texts[4] = add_centred(0, -30, "Select Detail");
    highlight(detail_texts[4], 156, 8);
    highlight(detail_texts[detail_level], 148, 8);
    AddTextBackground(detail_texts[3], 160, 107, 0, 0, 16, 0, nullptr, 0);
    AddTextOutline(detail_texts[3], 1, kFrameColour, nullptr, 0);
  }
  // Back lowers the detail and Forward raises it; the highlight moves with it.
  if (pressed(kInputBack) && detail_level > 0) {
    unhighlight(detail_texts[detail_level]);
    --detail_level;
    highlight(detail_texts[detail_level], 148, 8);
  } else if (pressed(kInputForward) && detail_level < 2) {
    unhighlight(detail_texts[detail_level]);
    ++detail_level;
    highlight(detail_texts[detail_level], 148, 8);
  }
  static constexpr int32_t kThresholds[3] = {0, 0x3000000, 0x6000000};
  // Set on every frame the page runs, so changes take effect while browsing.
  perspective_threshold = kThresholds[detail_level];
  // Select and Deselect both keep the level and just remove the texts; the ring closes the item.
  if (pressed(kInputSelect | kInputDeselect))
    for (TextSlot*& t : detail_texts) remove_text(&t);
}

void DoAccelDetailPage(RingItem*) {
  // Only levels 0 and 1 exist on this page, so anything else is reset to 0.
  if (detail_level > 1 || detail_level < 0) detail_level = 0;
  if (detail_texts[0] == nullptr) {
    detail_texts[0] = add_centred(0, 25, "Normal");
    detail_texts[1] = add_centred(0, 0, "Mipmapping");
    detail_texts[2] = add_centred(0, -32, " ");
    detail_texts[3] = add_centred(0, -30, "Select Detail");
    highlight(detail_texts[3], 156, 8);
    highlight(detail_texts[detail_level], 148, 8);
    // Entry 2 is the blank frame text and entry 3 the title. Only the first four entries are used.
    AddTextBackground(detail_texts[2], 160, 82, 0, 0, 16, 0, nullptr, 0);
    AddTextOutline(detail_texts[2], 1, kFrameColour, nullptr, 0);
  }
  if (pressed(kInputBack) && detail_level > 0) {
    unhighlight(detail_texts[detail_level]);
    --detail_level;
    highlight(detail_texts[detail_level], 148, 8);
  } else if (pressed(kInputForward) && detail_level < 1) {
    unhighlight(detail_texts[detail_level]);
    ++detail_level;
    highlight(detail_texts[detail_level], 148, 8);
  }
  if (pressed(kInputSelect | kInputDeselect))
    for (int32_t i = 0; i < 4; ++i) remove_text(&detail_texts[i]);
}

void DoVolumePage(RingItem*) {
  char text[16];
  // On the first frame both volumes are clamped to 0 to 10, the range the page steps through.
  if (volume_texts[0] == nullptr) {
    if (music_volume > kVolumeSteps) music_volume = kVolumeSteps;
    if (effects_volume > kVolumeSteps) effects_volume = kVolumeSteps;
    if (music_volume < 0) music_volume = 0;
    if (effects_volume < 0) effects_volume = 0;
    std::snprintf(text, sizeof text, "| %2d", int(music_volume));
    volume_texts[0] = add_centred(0, 0, text);
    std::snprintf(text, sizeof text, "} %2d", int(effects_volume));
    volume_texts[1] = add_centred(0, 25, text);
    volume_texts[2] = add_centred(0, -32, " ");
    AddTextBackground(volume_texts[2], 140, 85, 0, 0, 48, 0, nullptr, 0);
    AddTextOutline(volume_texts[2], 1, kFrameColour, nullptr, 0);
    volume_texts[3] = add_centred(0, -30, "Set Volumes");
    AddTextBackground(volume_texts[3], 136, 0, 0, 0, 8, 0, nullptr, 0);
    AddTextOutline(volume_texts[3], 1, kFrameColour, nullptr, 0);
    // The highlight starts on the line used last: 0 music, 1 effects.
    highlight(volume_texts[volume_line], 128, 8);
  }
  if (pressed(kInputForward) && volume_line > 0) {
    unhighlight(volume_texts[volume_line]);
    --volume_line;
    highlight(volume_texts[volume_line], 128, 8);
  } else if (pressed(kInputBack) && volume_line < 1) {
    unhighlight(volume_texts[volume_line]);
    ++volume_line;
    highlight(volume_texts[volume_line], 128, 8);
  }
  // The selected line's volume is changed through this reference.
  int16_t& volume = volume_line == 0 ? music_volume : effects_volume;
  const char* format = volume_line == 0 ? "| %2d" : "} %2d";
  bool changed = false;
  // Because it reads held keys, the volume steps once per frame while Left or Right is down,
  // within 0 to 10.
  if (held(kInputLeft) && volume > 0) {
    --volume;
    changed = true;
  } else if (held(kInputRight) && volume < kVolumeSteps) {
    ++volume;
    changed = true;
  }
  if (changed) {
    page_hold = 1;
    page_hold_ticks = kVolumeRepeatTicks;
    std::snprintf(text, sizeof text, format, int(volume));
    ChangeTextString(volume_texts[volume_line], text);
  }
  // Applied, with the page sound, on every frame a side key is held, even at a limit.
  if (held(kInputLeft | kInputRight)) {
    if (volume_line == 0) S_SetMusicVolume(MusicVolumeToCD(music_volume));
    else mn_set_master_volume(effects_volume ? effects_volume * 6 + 3 : 0);
    mn_play_effect(kSoundPage, nullptr, 2);
  }
  if (pressed(kInputSelect | kInputDeselect))
    for (TextSlot*& t : volume_texts) remove_text(&t);
}

void DoControlsPage(RingItem*) {
  // Texts are built on the first frame, starting with the cursor on the header.
  if (controls_header_text == nullptr) {
    controls_header_text = add_centred(0, -50, controls_layout ? "User Keys" : "Default Keys");
    ShowKeyNames();
    controls_cursor = -1;
    controls_highlight(controls_header_text);
  }
  switch (controls_state) {
    case 0: {
      // On the header, Left or Right swaps the shown layout and re-flags duplicates; on an action,
      // it jumps to the other column.
      if (pressed(kInputLeft | kInputRight)) {
        if (controls_cursor < 0) {
          controls_layout = !controls_layout;
          ShowLayoutKeys();
          FlagDuplicateKeys();
        } else {
          controls_unhighlight(cursor_text(controls_cursor));
          controls_cursor = other_column(controls_cursor);
          controls_highlight(cursor_text(controls_cursor));
        }
      } else if (pressed(kInputDeselect) || (pressed(kInputSelect) && controls_cursor < 0)) {
        remove_text(&controls_header_text);
        remove_text(&controls_frame_text);
        RemoveKeyTexts();
        FindKeyConflicts();
        // Inputs are not cleared here, so Select or Deselect still reaches the ring. Conflicts are
        // worked out only on leaving.
        return;   // the input is left for the ring: the item closes
      }
      // Only the user layout can be browsed and rebound.
      if (controls_layout) {
        if (pressed(kInputSelect) && controls_cursor >= 0) {
          controls_state = 1;
          controls_unhighlight(action_texts[controls_cursor]);
          controls_highlight(key_texts[controls_cursor]);
        } else if (pressed(kInputForward)) {
          controls_unhighlight(cursor_text(controls_cursor));
          // Forward from the header wraps to the last action, and Back from the last action wraps
          // to the header.
          controls_cursor = controls_cursor < 0 ? kKeyActionCount - 1 : controls_cursor - 1;
          controls_highlight(cursor_text(controls_cursor));
        } else if (pressed(kInputBack)) {
          controls_unhighlight(cursor_text(controls_cursor));
          controls_cursor = controls_cursor >= kKeyActionCount - 1 ? -1 : controls_cursor + 1;
          controls_highlight(cursor_text(controls_cursor));
        }
      }
      break;
    }
    case 1:
      // Waits for the Select press that started the binding to end, and flushes buffered keys so
      // the Select key is not taken as the new binding.
      if (!pressed(kInputSelect)) controls_state = 2;
      FlushKeyRing();
      break;
    case 2: {
      int32_t code;
      // The second stick's axes are checked first, only outside the software-only build, then
      // joystick buttons, then the key buffer.
      if (!software_only_build && stick_b_x != 0) code = kJoystickStickBX;
      else if (!software_only_build && stick_b_y != 0) code = kJoystickStickBY;
      else if (joystick_buttons != 0) code = kJoystickCode + joystick_buttons;
      else code = ReadKeyRing();
      // Refused keys and empty reads keep the page waiting in this state.
      if (code == 0 || refused_key(code) || controls_cursor < 0) break;
      user_keys[controls_cursor] = int16_t(code);
      ChangeTextString(key_texts[controls_cursor], KeyName(code));
      controls_unhighlight(key_texts[controls_cursor]);
      controls_highlight(action_texts[controls_cursor]);
      controls_state = 3;
      FlagDuplicateKeys();
      break;
    }
    case 3: {
      const int32_t code = controls_cursor >= 0 ? user_keys[controls_cursor] : 0;
      bool released;
      if (code == kJoystickStickBX) released = stick_b_x == 0;
      else if (code == kJoystickStickBY) released = stick_b_y == 0;
      else if (code >= kJoystickCode) released = joystick_buttons != (code & 0xFF);
      else released = key_block == nullptr || code <= 0 || code > 255 || key_block->keys[code] == 0;
      if (!released) break;
      controls_state = 0;
      if (controls_cursor >= 0) {
        // The input word reads either side's Ctrl, Shift and Alt from the right-hand code.
        int16_t& key = user_keys[controls_cursor];
        // Left-side Ctrl 29, Shift 42 and Alt 56 become 157, 54 and 184.
        if (key == 29) key = 157;
        else if (key == 42) key = 54;
        else if (key == 56) key = 184;
      }
      FlagDuplicateKeys();
      break;
    }
    default:
      controls_state = 0;
      break;
  }
  // Every path that reaches here swallows the frame's input, so the ring does not move while the
  // page is open.
  clear_inputs();
}

void ShowKeyNames() {
  const bool high = display_high_res == 1;
  // The frame is added before the texts in the accelerated build, and after them with an outline
  // in the software-only build.
  if (!software_only_build) {
    controls_frame_text = add_centred(0, high ? -60 : -55, " ");
    AddTextBackground(controls_frame_text, high ? 420 : 300, high ? 150 : 140, 0, 0, 48, 0, nullptr, 0);
  }
  static constexpr int16_t kRows[kKeyActionCount] = {-25, -10, 5, 20, 35, 50, 65, -25, -10, 5, 20, 35, 65};
  static constexpr const char* kActionNames[kKeyActionCount] = {
      "Run",  "Back",   "Left",        "Right", "Step Left", "Step Right", "Walk",
      "Jump", "Action", "Draw Weapon", "Look",  "Roll",      "Inventory"};
  const int32_t c = window_width / 2;
  const int16_t* keys = shown_layout();
  for (int32_t a = 0; a < kKeyActionCount; ++a) {
    // Actions 0 to 6 go in the left column, and 7 to 12 on the right. For example, a 640-wide
    // window at high resolution puts left keys at 120 and names at 190, and right keys at 340 and
    // names at 410.
    const int32_t x = a < 7 ? (high ? c - 200 : c - 140) : c + 20;
    const char* name = KeyName(keys[a]);
    // An unnamed code shows as an empty string.
    key_texts[a] = AddTextString(x, kRows[a], 0, name != nullptr ? name : "");
    CentreTextV(key_texts[a], 1);
  }
  for (int32_t a = 0; a < kKeyActionCount; ++a) {
    const int32_t x = a < 7 ? (high ? c - 130 : c - 70) : c + 90;
    action_texts[a] = AddTextString(x, kRows[a], 0, kActionNames[a]);
    CentreTextV(action_texts[a], 1);
  }
  if (!high)
    for (int32_t a = 0; a < kKeyActionCount; ++a) {
      // At low resolution both columns are scaled with 0x8000 across and 0x10000 down.
      SetTextScale(key_texts[a], 0x8000, 0x10000);
      SetTextScale(action_texts[a], 0x8000, 0x10000);
    }
  if (software_only_build) {
    controls_frame_text = add_centred(0, high ? -60 : -55, " ");
    AddTextBackground(controls_frame_text, high ? 420 : 300, high ? 150 : 140, 0, 0, 48, 0, nullptr, 0);
    AddTextOutline(controls_frame_text, 1, kFrameColour, nullptr, 0);
  }
}

void ShowLayoutKeys() {
  ChangeTextString(controls_header_text, controls_layout ? "User Keys" : "Default Keys");
  const int16_t* keys = shown_layout();
  for (int32_t a = 0; a < kKeyActionCount; ++a) {
    const char* name = KeyName(keys[a]);
    ChangeTextString(key_texts[a], name != nullptr ? name : "");
  }
}

void FlagDuplicateKeys() {
  // Every key text is un-flashed first. Any key shared with another action in the shown layout
  // then flashes.
  const int16_t* keys = shown_layout();
  for (int32_t a = 0; a < kKeyActionCount; ++a) {
    FlashTextString(key_texts[a], 0, 0);
    for (int32_t b = 0; b < kKeyActionCount; ++b)
      if (b != a && keys[b] == keys[a]) {
        FlashTextString(key_texts[a], 1, kDuplicateFlashRate);
        break;
      }
  }
}

// An action is flagged when its default key is used by any action in the user layout. For example,
// the user binding Jump's default key to Walk flags Jump.
void FindKeyConflicts() {
  for (int32_t a = 0; a < kKeyActionCount; ++a) {
    key_conflicts[a] = 0;
    for (int32_t b = 0; b < kKeyActionCount; ++b)
      if (default_keys[a] == user_keys[b]) key_conflicts[a] = 1;
  }
}

void RemoveKeyTexts() {
  for (TextSlot*& t : action_texts) remove_text(&t);
  for (TextSlot*& t : key_texts) remove_text(&t);
}
