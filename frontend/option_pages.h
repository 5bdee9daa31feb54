// The option pages: what an item does once it has come forward and opened on
// the ring. The passport runs its load, save or new-game and exit pages with
// the savegame list; the option items run the detail, sound and controls
// pages. Every page builds its texts on its first frame and removes them when
// it is left.
#pragma once
#include <cstdint>

struct RingItem;
struct TextSlot;

constexpr int32_t kMenuListLines = 16;

// A scrolling list of lines on the passport (the savegame list).
struct MenuList {
  uint16_t line_count;
  int16_t selected_line;
  uint16_t visible_lines;
  uint16_t first_line;
  uint16_t previous_first_line;
  int16_t list_width;
  uint16_t line_height;
  int16_t list_x, list_y, list_z;
  const char* list_title;
  char* list_lines;   // line n at list_lines + n x line_stride
  int16_t line_stride;
  TextSlot* title_slot;
  TextSlot* background_slot;
  TextSlot* up_arrow_slot;
  TextSlot* down_arrow_slot;
  TextSlot* line_slots[kMenuListLines];
};

// The savegame list; its lines are the save-slot scan's (kernel/world/savegame.h).
extern MenuList savegame_list;

// Passport.
extern TextSlot* passport_page_text;
extern int32_t passport_list_open;
// Detail page.
extern TextSlot* detail_texts[5];
// Sound page.
extern TextSlot* volume_texts[4];
extern int16_t volume_line;
// Controls page.
extern TextSlot* controls_header_text;
extern TextSlot* controls_frame_text;
extern TextSlot* action_texts[13];
extern TextSlot* key_texts[13];
extern int32_t controls_cursor;   // -1: the header
extern int32_t controls_state;    // 0 browsing, 1 after select, 2 waiting for a key, 3 waiting for release
extern int32_t controls_layout;   // 0 default, 1 user

// The name of a key code, or null where the code cannot be bound (also for
// codes outside the table).
const char* KeyName(int32_t code);

void DoItemOption(RingItem* item);
void DoPassport(RingItem* item);
// 0 still choosing, n > 0 line n - 1 chosen, -1 cancelled.
int32_t DoSaveSlotList(MenuList* list);
void RemoveListTexts(MenuList* list);
void DoDetailPage(RingItem* item);
void DoAccelDetailPage(RingItem* item);
void DoVolumePage(RingItem* item);
void DoControlsPage(RingItem* item);
void ShowKeyNames();
void ShowLayoutKeys();
void FlagDuplicateKeys();
void FindKeyConflicts();
void RemoveKeyTexts();

// The passport's lists: the visible line count and position of a list for
// the screen mode, keeping the selected line in view; and a list of the
// selectable levels' titles (nothing asks for it).
struct MenuList;
void LayoutMenuListLines(MenuList* list);
void FillLevelSelectList(MenuList* list);

void OptionPagesToProgramStart();   // program-start values
