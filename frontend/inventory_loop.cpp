// The inventory ring loop: opening, the per-frame ring with its items,
// selection and the statuses of the ring's motion, captions, and the drawing
// of one ring item.
#include <cstdio>

#include "accel/accel_textures.h"
#include "frontend/inventory.h"
#include "frontend/option_pages.h"
#include "frontend/overlay.h"
#include "frontend/ring_motion.h"
#include "frontend/text.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/savegame.h"
#include "kernel/world/settings.h"
#include "kernel/world/sound_effects.h"
#include "platform/cd_audio.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/program_variant.h"
#include "platform/sound.h"
#include "render/display.h"
#include "render/draw_list.h"
#include "render/frame_present.h"
#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"
#include "render/insert.h"
#include "render/lighting.h"
#include "render/mesh_draw.h"
#include "render/screen.h"

// Set to 1 by ResetInventoryRings and back to 0 when RunInventory finishes;
// InventoryLoopToProgramStart also clears it.
int16_t inventory_open = 0;
// The mode last passed to RunInventory; ResetInventoryRings, start_close, ShowRingTitles and
// S_LeaveMenuDisplay read it to tell the title screen from use during play.
int32_t inventory_mode = kInventoryTitleMode;
// Called with the chosen object id after the inventory closes on a weapon or medipack; a null
// pointer skips the call.
void (*use_inventory_item)(int16_t object_id) = nullptr;
// Holds the input bits only on the frame they first appear. Example: bits 4 on one frame give
// pressed 4, the same bits next frame give 0, and release gives 0 again.
int32_t input_pressed = 0;
// Remembers the bits seen at the first press until all input is released, so a held key counts as
// pressed only once.
int32_t input_latch = 0;
// Motion ticks to run each frame; set from the presenter's tick count after every frame (at least
// 1) and reset to 2 on opening.
int32_t inventory_ticks = 2;
// While set, an opened item's option handling is skipped; it clears once page_hold_ticks, counted
// down once per tick, reaches zero.
int32_t page_hold = 0;
int32_t page_hold_ticks = 0;
// Needle angle and speed are kept across frames so the compass needle swings with damping instead
// of jumping to its bearing.
int16_t compass_needle_angle = 0;
int16_t compass_needle_speed = 0;
// The text slots are created only while null and are nulled again by HideRingTitles and
// HideItemCaption, so each text is added once per showing.
TextSlot* ring_title_text = nullptr;
TextSlot* ring_arrow_texts[4] = {};
TextSlot* item_name_text = nullptr;
TextSlot* item_count_text = nullptr;

namespace {

constexpr int32_t kInventoryFieldOfView = 14560;   // 80 degrees
constexpr int32_t kTitleIdleLimit = 480;           // frames, not ticks
// Added to the ring radius to set the camera's z each frame.
constexpr int32_t kCameraLift = 598;
// Frame counts handed to ResetRingMotion and SetRingMotion: closing, changing rings, and lifting
// or lowering one item.
constexpr int32_t kOpenCloseFrames = 32;
constexpr int32_t kRingChangeFrames = 24;
constexpr int32_t kItemFrames = 16;
constexpr int32_t kRingChangePitch = 8192;
// Half of the 65536 full turn that item_angle divides.
constexpr int32_t kHalfTurn = 32768;
// Values written to object_shade before drawing: aside for the other items and for the current one
// while turning, in front for the current one otherwise.
constexpr int32_t kShadeAside = 5120;
constexpr int32_t kShadeInFront = 4096;
// Passed to S_SetMusicVolume to silence music while the inventory is open during play.
constexpr int32_t kMusicOff = 0;

// Sound effects of the inventory (always without a position, heard anywhere).
constexpr int32_t kSoundTurn = 108;
constexpr int32_t kSoundHome = 109;
constexpr int32_t kSoundControls = 110;
constexpr int32_t kSoundOpen = 111;
constexpr int32_t kSoundClose = 112;
constexpr int32_t kSoundCompass = 113;
constexpr int32_t kSoundGun = 114;

// Every inventory sound goes through here, so all of them share the null position and the same
// last argument.
void play(int32_t effect) { mn_play_effect(effect, nullptr, 2); }

// Inclusive at both ends, so a range covers every status numbered from low through high.
bool in_status(int32_t status, int32_t low, int32_t high) { return status >= low && status <= high; }

// Music is restored only for a nonzero stored volume, so a player who muted music stays muted
// after the silence set on opening.
void restore_music_volume() {
  if (music_volume != 0) S_SetMusicVolume(MusicVolumeToCD(music_volume));
}

// Any ring type other than main or keys maps to the options ring's saved index.
int16_t* current_index_of(int16_t ring_type) {
  switch (ring_type) {
    case kRingMain:
      return &main_ring_current;
    case kRingKeys:
      return &keys_ring_current;
    default:
      return &options_ring_current;
  }
}

// The main ring's index or the options ring's (the keys ring's close keeps
// the options index, as the game always has).
void store_current_on_close(const RingState& ring) {
  if (ring.ring_type == kRingMain) main_ring_current = ring.current;
  else options_ring_current = ring.current;
}

// Clears the raw and first-press bits for the rest of this frame; input_latch stays set, so a key
// still held is not taken as a new press next frame.
void clear_inputs() {
  input_bits = 0;
  input_pressed = 0;
}

// The close shrinks the radius to 0, lifts the camera to -1536 and turns the ring half a turn
// back; its end status kRingClosed ends RunInventory's loop.
void start_close(RingState* ring) {
  S_StartBackgroundBrighten(inventory_mode != kInventoryTitleMode);
  ResetRingMotion(ring, kOpenCloseFrames, kRingLeaving, kRingClosed);
  MoveRingRadius(ring, 0);
  MoveRingCameraY(ring, -1536);
  MoveRingRotation(ring, -kHalfTurn, ring->ring_rotation[1] - kHalfTurn);
}

// next_status names the enter case the main loop runs when this motion ends; the pitch is stored
// so enter_ring can bring the next ring in from the opposite tilt.
void start_leave_ring(RingState* ring, int32_t next_status, int32_t pitch) {
  ResetRingMotion(ring, kRingChangeFrames, kRingLeaving, next_status);
  ring->motion->next_ring_pitch = pitch;
  MoveRingRadius(ring, 0);
  MoveRingRotation(ring, -kHalfTurn, ring->ring_rotation[1] - kHalfTurn);
  MoveRingCameraPitch(ring, pitch);
}

// Loads the saved items, count and index of the given ring type and runs the entering motion
// through to idle.
void enter_ring(RingState* ring, int16_t type) {
  const int32_t pitch = ring->motion->next_ring_pitch;
  int16_t count;
  int16_t current;
  RingItem** items;
  switch (type) {
    case kRingMain:
      items = main_ring_items, count = main_ring_count, current = main_ring_current;
      break;
    case kRingKeys:
      items = keys_ring_items, count = keys_ring_count, current = keys_ring_current;
      break;
    default:
      items = options_ring_items, count = options_ring_count, current = options_ring_current;
      break;
  }
  ring->items = items;
  // An empty ring is given a count of one so the 65536 division below never divides by zero.
  ring->item_count = count > 0 ? count : 1;
  // A saved index past the end falls back to the first item.
  ring->current = current < ring->item_count ? current : 0;
  ring->ring_type = type;
  // Items are spread evenly over the full turn; for example 8 items are 8192 apart.
  ring->item_angle = int16_t(65536 / ring->item_count);
  ResetRingMotion(ring, kRingChangeFrames, kRingEntering, kRingIdle);
  // The rotation starts half a turn away from the current item's home angle and turns in to it.
  const int16_t home = RingHomeAngle(ring);
  MoveRingRotation(ring, kHalfTurn, home);
  ring->ring_rotation[1] = int16_t(home - kHalfTurn);
  MoveRingRadius(ring, kRingRadius);
  // The camera comes back from the far side of the pitch it left with.
  ring->camera_pitch = int16_t(-pitch);
  ring->motion->camera_pitch_target = 0;
  // Example: leaving with pitch 8192 starts this ring at -8192 and climbs 8192/24 = 341 per frame
  // back towards 0.
  ring->motion->camera_pitch_rate = int16_t(pitch / kRingChangeFrames);
}

// Spin towards 0 by `step`, landing on 0 rather than stepping past it.
void spin_towards_rest(RingItem* item, int32_t step) {
  // Example: spin -300 with step 512 would give 212, past 0, so it lands on 0.
  if (item->spin < 0) item->spin = int16_t(item->spin + step > 0 ? 0 : item->spin + step);
  else if (item->spin > 0) item->spin = int16_t(item->spin - step < 0 ? 0 : item->spin - step);
}

// The slot is overwritten without removing earlier text, so callers only call this while the slot
// is null.
void add_caption(TextSlot** slot, int32_t x, int32_t y, const char* text) {
  *slot = AddTextString(x, y, 0, text);
  AlignTextBottom(*slot, 1);
  CentreTextH(*slot, 1);
}

const char* item_name(const RingItem* item) {
  // A level index outside 0..21 falls back to level 0 for the table lookup.
  const int32_t level = active_level >= 0 && active_level < 22 ? active_level : 0;
  const int16_t o = item->object_id;
  // Object ids in three ranges map to rows 0-3, 4-5 and 6-9 of level_item_names, each named per
  // level; all other items use their own name.
  if (o >= 114 && o <= 117) return level_item_names[o - 114][level];
  if (o >= 148 && o <= 149) return level_item_names[4 + o - 148][level];
  if (o >= 133 && o <= 136) return level_item_names[6 + o - 133][level];
  return item->name;
}

// Returns null when there is no item list or the index lies outside 0..item_count-1.
RingItem* item_at(const RingState& ring, int32_t j) {
  if (ring.items == nullptr || j < 0 || j >= ring.item_count) return nullptr;
  return ring.items[j];
}

}   // namespace

// Only nulls the text slots; it does not remove any text that may still exist.
void InventoryLoopToProgramStart() {
  inventory_open = 0;
  inventory_mode = kInventoryTitleMode;
  input_pressed = input_latch = 0;
  inventory_ticks = 2;
  page_hold = page_hold_ticks = 0;
  compass_needle_angle = compass_needle_speed = 0;
  ring_title_text = item_name_text = item_count_text = nullptr;
  for (TextSlot*& t : ring_arrow_texts) t = nullptr;
}

// Runs before each opening: resets the room look, the display (except on the title), clipping to
// the full window, the choice and passport state, and rewinds the rings' items to frame 0 with no
// spin.
void ResetInventoryRings() {
  S_UseDryRoomLook(0);
  if (inventory_mode != kInventoryTitleMode) S_SetDisplay(display_high_res, 1.0);
  clip_left = clip_top = 0;
  clip_right = window_max_x;
  clip_bottom = window_max_y;
  inventory_open = 1;
  inventory_choice = 0;
  passport_page = passport_slot = 0;
  ApplyProgramItemLooks();
  for (int32_t i = 0; i < main_ring_count; ++i) {
    RingItem* r = main_ring_items[i];
    r->mesh_mask = r->default_mesh_mask;
    r->frame = r->goal_frame = 0;
    r->frame_countdown = 0;
    r->spin = 0;
  }
  // Outside title mode the options ring holds one item fewer: the last is not rewound and
  // options_ring_count drops to match.
  const int32_t options = inventory_mode == kInventoryTitleMode ? kOptionsRingSize : kOptionsRingSize - 1;
  for (int32_t i = 0; i < options; ++i) {
    RingItem* r = options_ring_items[i];
    r->frame = r->goal_frame = 0;
    r->frame_countdown = 0;
    r->spin = 0;
  }
  main_ring_current = 0;
  options_ring_current = 0;
  volume_line = 0;
  options_ring_count = int16_t(options);
}

// Runs the inventory until the ring closes. Returns kInventoryDemoDue when the title idled out,
// kInventoryChosen for the passport or home, else 0; inventory_choice keeps the chosen object id
// or -1.
int32_t RunInventory(int32_t mode) {
  // Keys mode with no keys returns at once with choice -1, before any sound, display or music
  // change.
  if (mode == kInventoryKeysMode && keys_ring_count == 0) {
    inventory_choice = -1;
    return 0;
  }
  if (ammo_counter_text != nullptr) {
    RemoveTextString(ammo_counter_text);
    ammo_counter_text = nullptr;
  }
  RemoveNotice();
  SetFieldOfView(kInventoryFieldOfView);
  inventory_ticks = 2;
  inventory_mode = mode;
  ResetInventoryRings();
  // On the title the background is saved undimmed and music keeps playing; ambients and voices
  // stop in every mode.
  S_SaveBackgroundDimmed(mode != kInventoryTitleMode);
  mn_halt_ambients();
  S_SilenceAllVoices();
  if (mode != kInventoryTitleMode) S_SetMusicVolume(kMusicOff);

  RingState ring{};
  RingMotion motion{};
  // Title, save, load and game over open on the options ring, keys mode on the keys ring, any
  // other mode on the main ring or, if it is empty, the options ring.
  switch (mode) {
    case kInventoryTitleMode:
    case kInventorySaveMode:
    case kInventoryLoadMode:
    case kInventoryGameOverMode:
      InitRing(&ring, kRingOptions, options_ring_items, options_ring_count, options_ring_current, &motion);
      break;
    case kInventoryKeysMode:
      InitRing(&ring, kRingKeys, keys_ring_items, keys_ring_count, main_ring_current, &motion);
      break;
    default:
      if (main_ring_count != 0)
        InitRing(&ring, kRingMain, main_ring_items, main_ring_count, main_ring_current, &motion);
      else InitRing(&ring, kRingOptions, options_ring_items, options_ring_count, options_ring_current, &motion);
      break;
  }
  play(kSoundOpen);
  inventory_ticks = 2;
  // In save, load and game over modes a select is forced each frame until one is taken, so the
  // current options item opens without input.
  bool forced_select_taken = false;

  while (motion.status != kRingClosed) {
    SetRingStepAngles(&ring, kRingTurnFrames);
    ReadInput();
    if (input_bits != 0 && input_latch == 0) {
      input_latch = input_bits;
      input_pressed = input_bits;
    } else if (input_bits == 0) {
      input_latch = 0;
      input_pressed = 0;
    } else {
      input_pressed = 0;
    }
    // A key held down is someone at the keyboard even when it is no input of
    // the game (a letter, say): the demo ends at once under any held key, so
    // starting one then would only take the title away and bring it back,
    // again and again for as long as the key stays down.
    const bool key_held = key_block != nullptr && key_block->held_count != 0;
    // Idle frames are counted per displayed frame, not per tick; past 480 the demo falls due and
    // the idle case below closes the inventory.
    if (inventory_mode == kInventoryTitleMode && input_bits == 0 && input_pressed == 0 && !key_held) {
      if (++title_idle_frames > kTitleIdleLimit) title_demo_due = 1;
    } else {
      title_idle_frames = 0;
      title_demo_due = 0;
    }

    // Motion steps once per elapsed tick so the ring moves at the same speed whatever the frame
    // rate.
    for (int32_t t = 0; t < inventory_ticks; ++t) {
      if (page_hold) {
        if (page_hold_ticks == 0) page_hold = 0;
        else --page_hold_ticks;
      }
      StepRingMotion(&ring);
    }

    // The camera follows the radius, so it closes in as the ring shrinks.
    ring.camera_position[2] = ring.radius + kCameraLift;
    Pose view;
    GetRingCamera(&ring, &view);
    SetViewFromCamera(view);
    SetRingLight(&ring);

    S_ResetDrawList();
    S_DrawBackground();
    MatrixPush();
    MatrixTranslateWorld(ring.ring_position[0], ring.ring_position[1], ring.ring_position[2]);
    MatrixRotateYXZ(ring.ring_rotation[1], ring.ring_rotation[0], ring.ring_rotation[2]);
    const int32_t status = motion.status;
    // Taken from the raw bits, so holding left or right counts on every frame, not just the first.
    const bool sideways = (input_bits & (kInputLeft | kInputRight)) != 0;
    int32_t angle = 0;
    for (int32_t j = 0; j < ring.item_count; ++j, angle += ring.item_angle) {
      RingItem* item = item_at(ring, j);
      if (item == nullptr) continue;
      if (j == ring.current) {
        for (int32_t t = 0; t < inventory_ticks; ++t) {
          // While the ring turns, the current item spins back to rest; while lifted, open or
          // closing, it steps to spin_target; otherwise it keeps spinning 256 per tick unless a
          // held left or right is about to turn a ring of more than one item.
          if (ring.turning) {
            object_shade = kShadeAside;
            spin_towards_rest(item, 512);
          } else if (in_status(status, kRingItemForward, kRingItemClosing)) {
            object_shade = kShadeInFront;
            if (item->spin != item->spin_target) {
              const int16_t gap = int16_t(item->spin_target - item->spin);
              item->spin = int16_t(gap > 0 ? item->spin + 1024 : item->spin - 1024);
              // Steps 1024 towards the target, then rounds down to a multiple of 1024. Example:
              // spin 1500, target 4096 gives 2524, rounded to 2048, then 3072, then 4096.
              item->spin = int16_t(item->spin & ~1023);
            }
          } else if (!(ring.item_count > 1 && sideways)) {
            object_shade = kShadeInFront;
            item->spin = int16_t(item->spin + 256);
          }
        }
        // The caption shows only while idle or while the item is lifted, open or closing, with no
        // turn under way or held.
        if ((status == kRingIdle || in_status(status, kRingItemForward, kRingItemClosing)) && !ring.turning &&
            !sideways)
          ShowItemCaption(item);
      } else {
        object_shade = kShadeAside;
        for (int32_t t = 0; t < inventory_ticks; ++t) spin_towards_rest(item, 256);
      }
      // These run for every item each frame; the show functions add text only while their slots
      // are null, so the repeats add nothing.
      if (status == kRingIdle || in_status(status, kRingItemForward, kRingItemClosing)) ShowRingTitles(&ring);
      else HideRingTitles();
      // The caption is removed during ring changes, leaving, closing and turns, so it is built
      // afresh for the next item.
      if (status == kRingEntering || status == kRingLeaving || status == kRingEnterOptions ||
          status == kRingEnterMainFromOptions || status == kRingLeaveAfterItem || status == kRingClosed || ring.turning)
        HideItemCaption();
      MatrixPush();
      // Each item sits at its angle around the ring and out at the radius, then gets a quarter
      // turn and its tilt before DrawRingItem adds its own offset and spin.
      MatrixRotateYXZ(angle, 0, 0);
      MatrixTranslateLocal(ring.radius, 0, 0);
      MatrixRotateYXZ(16384, item->tilt, 0);
      DrawRingItem(item);
      MatrixPop();
    }
    MatrixPop();
    mn_refresh_slots();
    DrawTextStrings();
    S_FlushDrawList();
    // The rings move by the ticks the frame took, as the world does; the
    // flashing texts count them through frame_ticks.
    frame_ticks = S_PresentFrame();
    // At least one tick per frame, so the motion still advances when the presenter reports zero.
    inventory_ticks = frame_ticks > 0 ? frame_ticks : 1;

    // While turning, no input or status is handled; the loop goes straight to the next frame.
    if (ring.turning) continue;
    if ((mode == kInventorySaveMode || mode == kInventoryLoadMode || mode == kInventoryGameOverMode) &&
        !forced_select_taken)
      input_pressed = kInputSelect;

    // Null when the current index is out of range; each case that uses the item checks for that.
    RingItem* item = item_at(ring, ring.current);
    switch (motion.status) {
      // At most one action per frame, in this order: turn, close, select, change ring. Right turns
      // the ring left and left turns it right.
      case kRingIdle:
        if ((input_bits & kInputRight) && ring.item_count > 1) {
          TurnRingLeft(&ring);
          play(kSoundTurn);
          break;
        }
        if ((input_bits & kInputLeft) && ring.item_count > 1) {
          TurnRingRight(&ring);
          play(kSoundTurn);
          break;
        }
        // A due demo closes even the title; the inventory key closes only during play. Both leave
        // choice -1.
        if (title_demo_due || ((input_pressed & kInputInventory) && mode != kInventoryTitleMode)) {
          play(kSoundClose);
          inventory_choice = -1;
          store_current_on_close(ring);
          start_close(&ring);
          clear_inputs();
          break;
        }
        if ((input_pressed & kInputSelect) && item != nullptr) {
          if (mode == kInventorySaveMode || mode == kInventoryLoadMode || mode == kInventoryGameOverMode)
            forced_select_taken = true;
          volume_line = 0;
          *current_index_of(ring.ring_type) = ring.current;
          // The item plays forward to open_frame while it lifts and the ring turns to the item's
          // home angle.
          item->goal_frame = item->open_frame;
          item->frame_step = 1;
          SetRingMotion(&ring, kRingItemForward, kRingItemOpen, kItemFrames);
          MoveRingRotation(&ring, 0, RingHomeAngle(&ring));
          LiftRingItem(&ring, item);
          clear_inputs();
          switch (item->object_id) {
            case kInvCompass:
              play(kSoundCompass);
              break;
            case kInvHome:
              play(kSoundHome);
              break;
            case kInvControls:
              play(kSoundControls);
              break;
            case kInvPistols:
            case kInvShotgun:
            case kInvMagnums:
            case kInvUzis:
              play(kSoundGun);
              break;
            default:
              play(kSoundOpen);
              break;
          }
          break;
        }
        // The title and keys modes never change rings with forward or back.
        if (mode == kInventoryTitleMode || mode == kInventoryKeysMode) break;
        if (input_pressed & kInputForward) {
          // Forward goes main to keys or options to main, back goes keys to main or main to
          // options, each only when the target ring has items; the pitch sign tilts the camera the
          // matching way.
          if (ring.ring_type == kRingMain && keys_ring_count != 0)
            start_leave_ring(&ring, kRingEnterKeys, kRingChangePitch);
          else if (ring.ring_type == kRingOptions && main_ring_count != 0)
            start_leave_ring(&ring, kRingEnterMainFromOptions, kRingChangePitch);
          // Inputs are cleared even when no ring change was possible.
          clear_inputs();
        } else if (input_pressed & kInputBack) {
          if (ring.ring_type == kRingKeys && main_ring_count != 0)
            start_leave_ring(&ring, kRingEnterMainFromKeys, -kRingChangePitch);
          else if (ring.ring_type == kRingMain && options_ring_count != 0)
            start_leave_ring(&ring, kRingEnterOptions, -kRingChangePitch);
          clear_inputs();
        }
        break;

      // Reached when the leaving motion ends; the ring's index is saved before enter_ring replaces
      // its items.
      case kRingEnterOptions:
      case kRingEnterKeys:
        main_ring_current = ring.current;
        enter_ring(&ring, motion.status == kRingEnterOptions ? kRingOptions : kRingKeys);
        break;
      case kRingEnterMainFromKeys:
        keys_ring_current = ring.current;
        enter_ring(&ring, kRingMain);
        break;
      case kRingEnterMainFromOptions:
        options_ring_current = ring.current;
        enter_ring(&ring, kRingMain);
        break;

      case kRingItemOpen: {
        if (item == nullptr) break;
        // The closed passport is swapped for the open one while it is in front, and swapped back
        // when closing finishes.
        if (item->object_id == kInvPassportClosed) item->object_id = kInvPassportOpen;
        int32_t busy = 0;
        for (int32_t t = 0; t < inventory_ticks; ++t)
          if (item->spin == item->spin_target) busy = StepItemFrame(item);
        if (busy || page_hold) break;
        DoItemOption(item);
        // Deselect closes the item; in save and load modes the inventory then closes too,
        // otherwise the ring goes back to idle. The clear_inputs after it keeps the select test
        // below from seeing the same frame.
        if (input_pressed & kInputDeselect) {
          const bool leaves = mode == kInventorySaveMode || mode == kInventoryLoadMode;
          SetRingMotion(&ring, kRingItemClosing, leaves ? kRingLeaveAfterItem : kRingBackToIdle, 0);
          clear_inputs();
        }
        if (input_pressed & kInputSelect) {
          inventory_choice = item->object_id;
          store_current_on_close(ring);
          // On the title, items from kInvDetail to kInvGamma go back to the ring after their
          // option instead of closing the inventory.
          const bool back_to_ring =
              mode == kInventoryTitleMode && item->object_id >= kInvDetail && item->object_id <= kInvGamma;
          SetRingMotion(&ring, kRingItemClosing, back_to_ring ? kRingBackToIdle : kRingLeaveAfterItem, 0);
          clear_inputs();
        }
        break;
      }

      // The lowered item slides back into the ring over kItemFrames while the ring returns to its
      // home angle.
      case kRingBackToIdle:
        play(kSoundClose);
        SetRingMotion(&ring, kRingItemBack, kRingIdle, kItemFrames);
        MoveRingRotation(&ring, 0, RingHomeAngle(&ring));
        clear_inputs();
        break;

      case kRingItemClosing:
        if (item == nullptr) break;
        // Steps the frame once per tick until it reaches goal_frame, then moves to the status
        // chosen when the closing began and lowers the item.
        for (int32_t t = 0; t < inventory_ticks; ++t) {
          if (StepItemFrame(item) != 0) continue;
          if (item->object_id == kInvPassportOpen) {
            item->object_id = kInvPassportClosed;
            item->frame = 0;
          }
          SetRingMotion(&ring, motion.next_status, motion.next_status, kItemFrames);
          LowerRingItem(&ring, item);
          break;
        }
        break;

      case kRingLeaveAfterItem:
        // Waits for the motion's frames to run out before starting the close.
        if (motion.frames_left == 0) start_close(&ring);
        break;

      default:
        break;
    }
  }

  // Captions are removed and the display restored in every case; a due demo wins over any choice.
  ClearItemCaption();
  S_LeaveMenuDisplay(0);
  inventory_open = 0;
  if (title_demo_due) return kInventoryDemoDue;
  if (inventory_choice == -1) {
    if (mode != kInventoryTitleMode) restore_music_volume();
    return 0;
  }
  if (inventory_choice == kInvPassportOpen) {
    // The passport restores music only when passport_page is 1.
    if (passport_page == 1) restore_music_volume();
    return kInventoryChosen;
  }
  if (inventory_choice == kInvHome) {
    passport_slot = 0;
    return kInventoryChosen;
  }
  // Weapons and medipacks are handed to use_inventory_item; music comes back afterwards outside
  // the title.
  switch (inventory_choice) {
    case kInvPistols:
    case kInvShotgun:
    case kInvMagnums:
    case kInvUzis:
    case kInvSmallMedipack:
    case kInvLargeMedipack:
      if (use_inventory_item) use_inventory_item(inventory_choice);
      break;
    default:
      break;
  }
  if (mode != kInventoryTitleMode) restore_music_volume();
  return 0;
}

// Draws one item under the current matrix: a negative mesh_count draws one sprite, otherwise every
// mesh is posed from the item's frame. The caller's push and pop undo the offset and spin applied
// first.
void DrawRingItem(RingItem* item) {
  MatrixTranslateLocal(0, item->height, item->depth);
  MatrixRotateYXZ(item->spin, item->pitch, 0);
  if (item->object_id < 0 || item->object_id >= kObjectTypeCount) return;
  const ObjectType& type = object_types[item->object_id];
  if (type.mesh_count < 0) {
    InsertRelativeSprite(0, 0, 0, type.first_mesh, kShadeInFront);
    return;
  }
  const int32_t meshes = type.mesh_count;
  if (meshes == 0 || type.frame_base == nullptr || frame_words == nullptr) return;
  // The item shows its frame directly from the object's frames, without
  // blending; a frame outside the level's frame table draws nothing.
  const int32_t size = KeyFrameSize(meshes);
  // The frame's word offset from the start of the level's frame table: the object's base plus
  // frame times frame size.
  const int64_t start = (type.frame_base - frame_words) + int64_t(item->frame) * size;
  if (start < 0 || start + size > frame_word_count) return;
  const int16_t* frame = frame_words + start;

  MatrixPush();
  // Meshes are drawn only when the frame's bounds test visible.
  if (S_GetBoundsVisibility(frame) != 0) {
    // The bone list may leave pushes unmatched: the walk returns to this depth.
    FixedMatrix* const base = matrix_top;
    // above() counts the overflow as well, so pushes past the stack's end are also unwound to this
    // depth.
    const int32_t base_overflow = matrix_overflow;
    auto above = [&] { return matrix_top != base || matrix_overflow != base_overflow; };
    MatrixTranslateLocal(frame[kFrameRootX], frame[kFrameRootY], frame[kFrameRootZ]);
    MatrixRotatePacked(KeyFrameRotation(frame, 0));
    auto mesh_at = [](int32_t index) -> const int16_t* {
      if (mesh_pointers == nullptr || index < 0 || index >= mesh_pointer_count) return nullptr;
      return mesh_pointers[index];
    };
    // Mesh 0 uses mask bit 0 and each later mesh i uses bit i, so only the first 32 meshes can
    // ever be shown.
    if ((item->mesh_mask & 1u) && mesh_at(type.first_mesh)) DrawObjectMesh(mesh_at(type.first_mesh));
    for (int32_t i = 1; i < meshes; ++i) {
      // Each bone takes four words, its flags and then an x, y, z offset; bone i-1 places mesh i.
      // A bone outside the table leaves flags 0 and no offset.
      const int64_t b = int64_t(type.bone_index) + int64_t(i - 1) * 4;
      const int32_t* bone = bone_words != nullptr && b >= 0 && b + 4 <= bone_word_count ? bone_words + b : nullptr;
      const int32_t flags = bone ? bone[0] : 0;
      // Flag 1 returns to the parent matrix, never below this item's base depth; flag 2 keeps the
      // current matrix for later branches.
      if ((flags & 1) && above()) MatrixPop();
      if (flags & 2) MatrixPush();
      if (bone) MatrixTranslateLocal(bone[1], bone[2], bone[3]);
      MatrixRotatePacked(KeyFrameRotation(frame, i));
      if (item->object_id == kInvCompass && i == meshes - 3) {
        const int16_t yaw = player_item != nullptr ? player_item->pose.yaw : 0;
        // The needle chases -spin - yaw with a fiftieth of the gap added to a speed that keeps
        // 19/20 of itself. Example: needle 0, speed 0, gap 5000 gives delta 100, speed 100, needle
        // 100. It runs once per drawn frame, not per tick.
        const int32_t delta = int16_t(-item->spin - yaw - compass_needle_angle) / 50;
        compass_needle_speed = int16_t(compass_needle_speed * 19 / 20 + delta);
        compass_needle_angle = int16_t(compass_needle_angle + compass_needle_speed);
        MatrixRotateY(compass_needle_angle);
      }
      if (i < 32 && (item->mesh_mask & (1u << i)) && mesh_at(type.first_mesh + i))
        DrawObjectMesh(mesh_at(type.first_mesh + i));
    }
    while (above()) MatrixPop();
  }
  MatrixPop();
}

// One tick of item animation: returns 0 once the frame equals goal_frame, else 1. The frame moves
// only every frame_delay + 1 calls and wraps both ways; stepping -1 from frame 0 gives frame_count
// - 1.
int32_t StepItemFrame(RingItem* item) {
  if (item->frame == item->goal_frame) {
    SetItemMeshMask(item);
    return 0;
  }
  if (item->frame_countdown != 0) {
    --item->frame_countdown;
  } else {
    item->frame_countdown = item->frame_delay;
    item->frame = int16_t(item->frame + item->frame_step);
    if (item->frame >= item->frame_count) item->frame = 0;
    else if (item->frame < 0) item->frame = int16_t(item->frame_count - 1);
  }
  SetItemMeshMask(item);
  return 1;
}

// The open passport takes a mask for each frame band and keeps its last mask past frame 29; the
// compass shows its default mask at frame 0 or from 18 on and all meshes in between; every other
// item shows all meshes.
void SetItemMeshMask(RingItem* item) {
  const int16_t f = item->frame;
  if (item->object_id == kInvPassportOpen) {
    if (f <= 14) item->mesh_mask = 0x57;
    else if (f <= 18) item->mesh_mask = 0x5F;
    else if (f == 19) item->mesh_mask = 0x5B;
    else if (f <= 23) item->mesh_mask = 0x7B;
    else if (f <= 28) item->mesh_mask = 0x3B;
    else if (f == 29) item->mesh_mask = 0x13;
  } else if (item->object_id == kInvCompass) {
    item->mesh_mask = (f == 0 || f >= 18) ? item->default_mesh_mask : 0xFFFFFFFF;
  } else {
    item->mesh_mask = 0xFFFFFFFF;
  }
}

// The title shows no ring titles. The title text is picked once when created; any ring other than
// main or options is titled "ITEMS".
void ShowRingTitles(const RingState* ring) {
  if (inventory_mode == kInventoryTitleMode) return;
  if (ring_title_text == nullptr) {
    const char* title = "ITEMS";
    if (ring->ring_type == kRingMain) title = "INVENTORY";
    else if (ring->ring_type == kRingOptions) title = inventory_mode == kInventoryGameOverMode ? "GAME OVER" : "OPTION";
    ring_title_text = AddTextString(0, 26, 0, title);
    CentreTextH(ring_title_text, 1);
  }
  // Keys and game over modes get no arrows. The upper pair appears on the options ring or on a
  // main ring with keys, the lower pair on the main and keys rings.
  if (inventory_mode == kInventoryKeysMode || inventory_mode == kInventoryGameOverMode) return;
  const bool top = ring->ring_type == kRingOptions || (ring->ring_type == kRingMain && keys_ring_count != 0);
  if (top && ring_arrow_texts[0] == nullptr) {
    ring_arrow_texts[0] = AddTextString(20, 28, 0, "[");
    ring_arrow_texts[1] = AddTextString(-20, 28, 0, "[");
    AlignTextRight(ring_arrow_texts[1], 1);
  }
  const bool bottom = ring->ring_type == kRingMain || ring->ring_type == kRingKeys;
  if (bottom && ring_arrow_texts[2] == nullptr) {
    ring_arrow_texts[2] = AddTextString(20, -15, 0, "]");
    AlignTextBottom(ring_arrow_texts[2], 1);
    ring_arrow_texts[3] = AddTextString(-20, -15, 0, "]");
    AlignTextBottom(ring_arrow_texts[3], 1);
    AlignTextRight(ring_arrow_texts[3], 1);
  }
}

// ShowRingTitles never adds arrows without the title, so testing the title alone covers them.
void HideRingTitles() {
  if (ring_title_text == nullptr) return;
  RemoveTextString(ring_title_text);
  ring_title_text = nullptr;
  for (TextSlot*& arrow : ring_arrow_texts) {
    if (arrow == nullptr) continue;
    RemoveTextString(arrow);
    arrow = nullptr;
  }
}

// No name caption for the open passport. The count caption is made once and only when some text
// results; with one medipack none is made, so the health meter is set again every frame the
// caption shows.
void ShowItemCaption(const RingItem* item) {
  if (item_name_text == nullptr && item->object_id != kInvPassportOpen)
    add_caption(&item_name_text, 0, -16, item_name(item));
  if (item_count_text != nullptr) return;
  char text[32];
  text[0] = 0;
  const int32_t qty = CountInventoryItem(item->object_id);
  switch (item->object_id) {
    case kInvShotgun:
      // Shotgun shots are shown divided by 6; for example 12 shots give "    2 A". Weapon counts
      // are left out once the game is completed.
      if (!IsGameCompleted()) std::snprintf(text, sizeof text, "%5d A", int(player.shotgun_ammo.shots / 6));
      break;
    case kInvMagnums:
      if (!IsGameCompleted()) std::snprintf(text, sizeof text, "%5d B", int(player.magnum_ammo.shots));
      break;
    case kInvUzis:
      if (!IsGameCompleted()) std::snprintf(text, sizeof text, "%5d C", int(player.uzi_ammo.shots));
      break;
    case kInvShotgunShells:
    case kInvMagnumClips:
    case kInvUziClips:
      // Ammo pickups show twice the counted quantity.
      std::snprintf(text, sizeof text, "%d", int(qty * 2));
      break;
    case kInvSmallMedipack:
    case kInvLargeMedipack:
      health_bar_frames = 40;
      ShowHealthMeter();
      if (qty > 1) std::snprintf(text, sizeof text, "%d", int(qty));
      break;
    case kObjPuzzleItem1:
    case kObjPuzzleItem2:
    case kObjPuzzleItem3:
    case kObjPuzzleItem4:
    case kInvLeadBar:
    case kObjKeyItem1:
    case kObjKeyItem2:
    case kObjKeyItem3:
    case kObjKeyItem4:
    case kObjExtraPickupItem1:
    case kObjExtraPickupItem2:
    case kInvArtefact:
      if (qty > 1) std::snprintf(text, sizeof text, "%d", int(qty));
      break;
    default:
      break;
  }
  if (text[0] == 0) return;
  // The count is converted by ToGlyphString before it becomes a text.
  ToGlyphString(text);
  add_caption(&item_count_text, 64, -56, text);
}

// Either slot may be null; both end up null so the next ShowItemCaption builds fresh captions.
void HideItemCaption() {
  if (item_name_text != nullptr) RemoveTextString(item_name_text);
  if (item_count_text != nullptr) RemoveTextString(item_count_text);
  item_name_text = item_count_text = nullptr;
}

void ClearItemCaption() { HideItemCaption(); }

// The texture loader's page count that reloads the pages it loaded last.
constexpr int32_t kReloadPreviousPages = -1;

// Restores the display except on the title. Builds without acceleration stop there; otherwise
// temporary_display is cleared and the level textures reload only when the detail level differs
// from the loaded one. Returns its argument unchanged.
int32_t S_LeaveMenuDisplay(int32_t result) {
  if (inventory_mode != kInventoryTitleMode) S_RestoreDisplay();
  if (software_only_build) return result;
  temporary_display = 0;
  if (accel_enabled && detail_level != accel_detail_loaded) {
    AccelLoadLevelTextures(kReloadPreviousPages);
    accel_detail_loaded = detail_level;
  }
  return result;
}
