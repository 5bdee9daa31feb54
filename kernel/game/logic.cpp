// The logic phase of a level: whole logic frames of 1/30 s paid for by the
// 60 Hz ticks the last displayed frame took, and the fixed order of what one
// logic frame does.
#include "kernel/game/logic.h"

#include "frontend/inventory.h"
#include "frontend/overlay.h"
#include "kernel/game/camera.h"
#include "kernel/game/demo.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/move_sequence.h"
#include "kernel/game/savegame_state.h"
#include "kernel/world/effects.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/savegame.h"
#include "kernel/world/settings.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "platform/cd_audio.h"
#include "platform/input.h"
#include "platform/platform.h"

int32_t logic_accumulator = 0;
void (*logic_frame_observer)() = nullptr;

void LogicToProgramStart() {
  logic_accumulator = 0;
  logic_frame_observer = nullptr;
}

void RunActiveItemControls() {
  int32_t guard = 0;   // the walk ends even if a control routine ties the list in a loop
  for (int16_t i = active_item_head; i >= 0 && i < kItemTableSize && guard < kItemTableSize; ++guard) {
    const int16_t next = items[i].next_active;
    const int16_t object = items[i].object;
    if (object >= 0 && object < kObjectTypeCount && object_types[object].control) object_types[object].control(i);
    i = next;
  }
}

void RunActiveEffectControls() {
  if (Effects_Array == nullptr) return;
  int32_t guard = 0;
  for (int16_t e = active_effect_head; e >= 0 && e < kEffectCount && guard < kEffectCount; ++guard) {
    const int16_t next = Effects_Array[e].next_active;
    const int16_t object = Effects_Array[e].object;
    if (object >= 0 && object < kObjectTypeCount && object_types[object].control) object_types[object].control(e);
    e = next;
  }
}

namespace {

constexpr int32_t kOneLogicFrame = 0x10000;
constexpr int32_t kLevelEnded = 1;
constexpr int32_t kTitleDemoDue = 0x100;
constexpr const char* kSaveFailedNotice = "Game Not Saved";

// A game loaded from the passport (a choice on its load page) is read from
// its slot before the level ends, so a slot that cannot be read leaves the
// game where it was. True when the inventory's result `r` may end the level.
// Only the passport's own choice reads a slot: "no choice" is -1, not 0.
bool passport_load_readable(int32_t r) {
  if (r == 0 || inventory_choice != kObjPassport || passport_page != 0) return true;
  return S_ReadSaveSlot(&save_record, kSaveRecordSize, passport_slot) != 0;
}

constexpr int32_t kGameOverWait = 300;      // frames after death before the game-over page
constexpr int32_t kGameOverAnyInput = 60;   // ... or this many with any input

// The game-over page after the player's death. Returns a non-zero result that
// ends the level loop, or 0 to go on with the frame.
int32_t check_game_over(int32_t demo, bool* ended) {
  const int32_t t = player.death_timer;
  if (!(t > kGameOverWait || (t > kGameOverAnyInput && input_bits != 0) ||
        inventory_request == kInventoryRequestGameOver))
    return 0;
  if (demo) {
    *ended = true;
    return kLevelEnded;
  }
  if (inventory_request == kInventoryRequestGameOver) {
    inventory_request = kInventoryRequestNone;
    const int32_t r = RunInventory(kInventoryGameOverMode);
    if (r == 0 || !passport_load_readable(r)) return 0;
    *ended = true;
    return r;
  }
  inventory_request = kInventoryRequestGameOver;
  return 0;
}

// The inventory, save and load screens: asked for in one frame, opened in the
// next. Returns the value that ends the level loop when one does.
int32_t check_inventory(bool* ended) {
  const bool asked = (input_bits & (kInputInventory | kInputLoad | kInputSave)) != 0;
  if (!(asked || inventory_request <= 0) || player.death_timer != 0) return 0;
  if (inventory_request > 0) {
    inventory_request = (input_bits & kInputLoad)   ? kInventoryRequestLoad
                        : (input_bits & kInputSave) ? kInventoryRequestSave
                                                    : kInventoryRequestOpen;
    return 0;
  }
  const int32_t mode = inventory_request == kInventoryRequestLoad   ? kInventoryLoadMode
                       : inventory_request == kInventoryRequestSave ? kInventorySaveMode
                                                                    : kInventoryInGameMode;
  const int32_t r = RunInventory(mode);
  inventory_request = kInventoryRequestNone;
  if (r == 0) return 0;
  // The passport's save page (1) saves and play goes on; in the home level
  // that page offers a new game instead.
  if (passport_page != 1) {
    if (!passport_load_readable(r)) return 0;
    *ended = true;
    return r;
  }
  if (active_level == kLevelHome) {
    *ended = true;
    return kLevelEnded;
  }
  BuildSavegame();
  // A slot that cannot be written (a full disk, a folder that refuses
  // writes) keeps the earlier save and the slot list; the player is told,
  // so as not to go on believing the game saved.
  if (!S_WriteSaveSlot(&save_record, kSaveRecordSize, passport_slot)) ShowNotice(kSaveFailedNotice);
  S_WriteSettings();
  return 0;
}

}   // namespace

int32_t RunGameFrames(int32_t ticks, int32_t demo) {
  if (ticks > kLogicMaxTicks) ticks = kLogicMaxTicks;
  if (ticks < 0) ticks = 0;
  logic_accumulator += ticks * logic_rate;
  if (logic_accumulator < 0) return 0;

  while (logic_accumulator >= 0) {
    if (music_track > 0) PollCD();
    CheckMoveSequence();
    if (level_finished) return kLevelEnded;
    ReadInput();
    if (title_demo_due) return kTitleDemoDue;

    if (demo) {
      // Any key ends the demo: one held now, or one that went down and up
      // again since the title closed for it (while its level loaded, say),
      // which only the keyboard's ring of pressed keys still tells.
      if (key_block && (key_block->held_count != 0 || key_block->count != 0)) return kLevelEnded;
      if (NextDemoInput() == -1) return kLevelEnded;
    }

    bool ended = false;
    int32_t r = check_game_over(demo, &ended);
    if (ended) return r;
    r = check_inventory(&ended);
    if (ended) return r;

    RunActiveItemControls();
    RunActiveEffectControls();
    UpdatePlayer();
    UpdateCamera();
    UpdateLevelAmbience();
    if (logic_frame_observer) logic_frame_observer();

    SetGameTimer(GetGameTimer() + 1);
    --health_bar_frames;
    CountDownNotice();
    logic_accumulator -= kOneLogicFrame;
  }
  return 0;
}
