#include "kernel/game/game_flow.h"

#include <cstdio>

#include "frontend/inventory.h"
#include "frontend/overlay.h"
#include "frontend/text.h"
#include "kernel/game/camera.h"
#include "kernel/game/cutscene.h"
#include "kernel/game/demo.h"
#include "kernel/game/level_order.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/logic.h"
#include "kernel/game/program_start.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/savegame.h"
#include "kernel/world/settings.h"
#include "kernel/world/system.h"
#include "movie/movie_glue.h"
#include "platform/cd_audio.h"
#include "platform/machine/machine.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "render/display.h"
#include "render/frame_present.h"
#include "render/game_frame.h"
#include "render/pcx.h"
#include "render/screen.h"

namespace {

// Movies that play before a level, by level number (-1: none).
int32_t movie_before_level(int32_t level) {
  switch (level) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 5:
      return 3;
    case 10:
      return 4;
    case 13:
      return 5;
    case 14:
      return 6;
    default:
      return -1;
  }
}

// Closing the window or SIGINT/SIGTERM ends the program as the exit request
// does. Until the settings file has been read the settings in memory are
// only the defaults: writing them then would replace the player's own, so
// a quit that early ends without writing.
void quit_from_host() { DispatchRequest(kRequestExit); }
void quit_before_settings() { S_ExitWithMessage(""); }

// The passport's answer after the inventory closed: load a slot, start a new
// game, or go back to the title (-1). A slot that cannot be read is refused
// (-2): the record keeps its contents. In a level the logic loop has read
// the slot already (`slot_read`), and refused there what it could not read.
int32_t passport_request(bool slot_read) {
  if (passport_page == 0) {
    if (!slot_read && !S_ReadSaveSlot(&save_record, kSaveRecordSize, passport_slot)) return -2;
    return kLevelSavegame;
  }
  if (passport_page == 1) return 1;
  return -1;
}

}   // namespace

void GameFlowToProgramStart() {
  active_level = 0;
  level_finished = 0;
  title_level_in_memory = 0;
  title_idle_frames = 0;
  title_demo_due = 0;
  inventory_choice = 0;
  passport_page = 0;
  passport_slot = 0;
  temporary_display = 0;
  display_high_res = 0;
  screen_mode_setting = 0;
  window_scale = 1.0;
  saved_window_scale = 1.0;
  last_demo_level = 1;
  inventory_request = 1;
}

void KelvMain(int, char**) {
  MachineSetQuitHandler(quit_before_settings);
  last_demo_level = 1;
  sound_enabled = 1;
  display_high_res = 0;
  screen_mode_setting = 0;
  window_scale = 1.0;
  saved_window_scale = 1.0;
  S_SetupSystem();
  ResetAllStartInfo();
  S_ScanSaveSlots(&save_record, kSaveRecordSize);
  S_ReadSettings();
  MachineSetQuitHandler(quit_from_host);
  display_high_res = 0;
  S_SetDisplay(1, 1.0);
  S_LoadPcxScreen("data\\ostrelpc");
  ShowScreen();
  StartPaletteFade(60, level_palette);
  WaitPaletteFade();
  if (S_PlayMovie(9, 1) != 0) S_PlayMovie(10, 1);
  S_PlayMovie(0, 1);
  display_high_res = -1;
  if (!game_pool_allocate()) S_ExitWithMessage("ERROR: Could not allocate enough memory");
  title_level_in_memory = 0;
  int32_t request = RunTitleScreen();
  for (;;) request = DispatchRequest(request);
}

int32_t DispatchRequest(int32_t request) {
  const int32_t kind = request & ~kRequestLevelMask;
  int32_t n = request & kRequestLevelMask;
  switch (kind) {
    case kRequestLevel:
      while (!IsLevelSelectable(n)) {
        if (++n > 15) return kRequestTitle;
      }
      if (n == kLevelTitle) S_ExitWithMessage("MAIN: play title");
      return PlayLevel(n);
    case kRequestCutScene:
      return PlayCutScene(n);
    case kRequestDemo:
      return PlayDemo();
    case kRequestTitle:
    case kRequestTitleAfterHome:
      return RunTitleScreen();
    case kRequestLevelComplete:
      return SequenceAfterLevel(n);
    case kRequestExit:
      S_WriteSettings();
      S_ExitWithMessage("");
    default:
      std::snprintf(message_buffer, sizeof message_buffer, "MAIN: Unknown request %x %d", unsigned(kind), n);
      S_ExitWithMessage(message_buffer);
  }
}

int32_t RunTitleScreen() {
  ResetTextStrings();
  S_SetDisplay(1, 1.0);
  S_LoadPcxScreen("data\\titleh");
  title_idle_frames = 0;
  if (!title_level_in_memory) {
    if (!PrepareLevel(kLevelTitle)) return kRequestExit;
    title_level_in_memory = 1;
  } else {
    S_StartMusicTrack(2);
    // The title was left with a fade to black (a demo that could not
    // start, a savegame that could not be read): its picture's palette,
    // just loaded, must be faded in again as a level start does.
    S_StartLevelDisplay();
  }
  RunInventory(kInventoryTitleMode);
  // The ring has closed for the demo: a key pressed from here on ends the
  // demo as soon as it looks at the keyboard, even one up again by then.
  if (title_demo_due) FlushKeyRing();
  S_FadeScreenOut();
  S_EndMusic();
  if (title_demo_due) {
    title_demo_due = 0;
    return kRequestDemo;
  }
  if (inventory_choice == kObjHomeItem) return 0;
  if (inventory_choice == kObjPassport) {
    const int32_t request = passport_request(false);
    if (request == -2) return kRequestTitle;   // the title screen stays
    if (request >= 0) {
      if (request == 1) ResetAllStartInfo();
      return request;
    }
    return kRequestExit;   // the passport's Exit Game
  }
  // The ring closed with nothing chosen: on the title only the close for the
  // demo does that, and a key pressed while it closed called the demo off.
  // Someone is at the keyboard, so the title comes back; the passport's Exit
  // Game stays the one way out of the program from here.
  return kRequestTitle;
}

int32_t PlayLevel(int32_t level) {
  const int32_t movie = movie_before_level(level);
  if (movie >= 0) S_PlayMovieFreeingPool(movie, 1);
  active_level = level;
  title_level_in_memory = 0;
  if (level != kLevelSavegame) ClearLevelStatistics();
  if (!PrepareLevel(level)) {
    active_level = 0;
    return kRequestTitle;
  }
  if (!software_only_build && temporary_display) S_ExitWithMessage("Eh! Shouldn't be set");
  const int32_t result = RunLevelLoop(0);
  if (result == kRequestTitle) return kRequestTitle;
  if (level_finished) {
    if (active_level == kLevelHome) {
      S_FadeScreenOut();
      return kRequestTitle;
    }
    S_SaveBackgroundDimmed(1);
    return kRequestLevelComplete | active_level;
  }
  S_FadeScreenOut();
  if (inventory_choice != 0) {
    const int32_t request = passport_request(true);
    if (request >= 0) return request;
  }
  return kRequestTitle;
}

int32_t RunLevelLoop(int32_t demo) {
  inventory_request = 1;
  ResetCamera();
  int32_t ticks = 1;
  int32_t result;
  for (;;) {
    result = RunGameFrames(ticks, demo);
    if (result != 0) break;
    ticks = DrawGameFrame(demo);
  }
  RemoveNotice();   // the screens after a level build their own texts
  S_SilenceAllVoices();
  S_EndMusic();
  if (music_volume != 0) S_SetMusicVolume(MusicVolumeToCD(music_volume));
  return result;
}
