// The inventory: the player's items on rotating rings, and the modal loop
// that shows them. It is also the game's whole menu system: the title menu,
// the passport with load, save and exit, and the option items' pages.
#pragma once
#include <array>
#include <cstdint>

// InventoryMode: how the inventory was entered.
constexpr int32_t kInventoryInGameMode = 0;
constexpr int32_t kInventoryTitleMode = 1;
constexpr int32_t kInventoryKeysMode = 2;
constexpr int32_t kInventorySaveMode = 3;
constexpr int32_t kInventoryLoadMode = 4;
constexpr int32_t kInventoryGameOverMode = 5;

// inventory_request (game_flow.h): what the logic frame opens next. A key
// sets a request in one frame; the screen opens in the next.
constexpr int32_t kInventoryRequestNone = 1;
constexpr int32_t kInventoryRequestGameOver = 2;
constexpr int32_t kInventoryRequestOpen = 0;    // the inventory itself
constexpr int32_t kInventoryRequestLoad = -1;   // the passport's load page
constexpr int32_t kInventoryRequestSave = -2;   // the passport's save page

// RunInventory results.
constexpr int32_t kInventoryChosen = 1;      // the passport or the home level
constexpr int32_t kInventoryDemoDue = 256;   // the title menu was left alone

// Object numbers of the inventory forms.
constexpr int16_t kInvPassportOpen = 71;
constexpr int16_t kInvCompass = 72;
constexpr int16_t kInvHome = 73;
constexpr int16_t kInvPassportClosed = 81;
constexpr int16_t kInvDetail = 95;
constexpr int16_t kInvSound = 96;
constexpr int16_t kInvControls = 97;
constexpr int16_t kInvGamma = 98;
constexpr int16_t kInvPistols = 99;
constexpr int16_t kInvShotgun = 100;
constexpr int16_t kInvMagnums = 101;
constexpr int16_t kInvUzis = 102;
constexpr int16_t kInvPistolClips = 103;
constexpr int16_t kInvShotgunShells = 104;
constexpr int16_t kInvMagnumClips = 105;
constexpr int16_t kInvUziClips = 106;
constexpr int16_t kInvGrenade = 107;
constexpr int16_t kInvSmallMedipack = 108;
constexpr int16_t kInvLargeMedipack = 109;
constexpr int16_t kInvPuzzle1 = 114;
constexpr int16_t kInvLeadBar = 127;
constexpr int16_t kInvKey1 = 133;
constexpr int16_t kInvPickup1 = 148;
constexpr int16_t kInvArtefact = 150;

// An inventory item as a ring shows it. The *_open members are the item's
// constants; frame, tilt, pitch, spin, height and depth are what the ring's
// motion moves.
struct RingItem {
  const char* name;
  int16_t object_id;
  int16_t frame_count;
  int16_t frame;
  int16_t goal_frame;
  int16_t open_frame;
  int16_t frame_step;
  int16_t frame_delay;
  int16_t frame_countdown;
  int16_t tilt_open, tilt;
  int16_t pitch_open, pitch;
  int16_t spin_target, spin;
  int32_t height_open, height;
  int32_t depth_open, depth;
  uint32_t default_mesh_mask;
  uint32_t mesh_mask;
  int16_t display_order;   // 100 and above: the keys ring
};

constexpr int32_t kRingListSize = 23;
constexpr int32_t kRingItemCount = 30;
constexpr int32_t kOptionsRingSize = 5;
constexpr int16_t kKeysRingOrder = 100;

// The thirty records, in the table's order (see inventory_items.cpp).
extern std::array<RingItem, kRingItemCount> ring_item_records;
// The record of an inventory object number, or null.
RingItem* RingItemOf(int16_t object_id);

extern int16_t main_ring_count, main_ring_current;
extern int16_t main_ring_qty[kRingListSize + 1];
extern RingItem* main_ring_items[kRingListSize];
extern int16_t keys_ring_count, keys_ring_current;
extern int16_t keys_ring_qty[kRingListSize];
extern RingItem* keys_ring_items[kRingListSize];
extern int16_t options_ring_count, options_ring_current;
extern RingItem* options_ring_items[kOptionsRingSize];

// Level-specific names of the puzzle items, pickups and keys: rows 0-3
// objects 114-117, rows 4-5 objects 148-149, rows 6-9 objects 133-136; one
// column per level.
extern const char* const level_item_names[10][22];

// Folds a pickup object number onto its inventory number; -1 for objects
// that are never carried.
int32_t InventoryIdOf(int32_t object);
// Adds one object (pickup or inventory number).
void GiveInventoryItem(int16_t object);
// Puts a record on its ring with quantity 1, sorted by display order.
void InsertRingItem(RingItem* item);
// How many of the object (either number form) the rings hold.
int32_t CountInventoryItem(int16_t object);
// Removes one; 1 when the object was on a ring.
int32_t TakeInventoryItem(int16_t object);
// Empties both rings but the compass.
void ClearInventory();

// The modal loop; see inventory_loop.cpp. Returns 0, kInventoryChosen or
// kInventoryDemoDue; the choice is left in inventory_choice, passport_page
// and passport_slot (kernel/world/game_flow_state.h).
int32_t RunInventory(int32_t mode);
void ResetInventoryRings();
void DrawRingItem(RingItem* item);
int32_t StepItemFrame(RingItem* item);
void SetItemMeshMask(RingItem* item);
struct RingState;
void ShowRingTitles(const RingState* ring);
void HideRingTitles();
void ShowItemCaption(const RingItem* item);
void HideItemCaption();
void ClearItemCaption();

extern int16_t inventory_open;
extern int32_t inventory_mode;
extern int32_t input_pressed;
extern int32_t input_latch;
extern int32_t inventory_ticks;
extern int32_t page_hold;
extern int32_t page_hold_ticks;
extern int16_t compass_needle_angle;
extern int16_t compass_needle_speed;
struct TextSlot;
extern TextSlot* ring_title_text;
extern TextSlot* ring_arrow_texts[4];
extern TextSlot* item_name_text;
extern TextSlot* item_count_text;

// The end of the inventory's menu display: the player's display back (not
// after the title's inventory) and the accelerator's textures reloaded when
// the detail setting changed. Returns `result`.
int32_t S_LeaveMenuDisplay(int32_t result);

// A weapon or medipack chosen on the ring is used by the player's routines,
// which sit above the front end: the game points this at UsePlayerItem at
// program start (null: the choice is only closed).
extern void (*use_inventory_item)(int16_t object_id);

// Program-start values of the records and the rings (the compass alone).
void InventoryItemsToProgramStart();
// The one look that differs between the programs: the software-only
// program's Controls item opens at another pitch.
void ApplyProgramItemLooks();
// Program-start values of the loop's globals.
void InventoryLoopToProgramStart();
