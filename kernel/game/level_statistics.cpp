// The statistics screen after a level and the end sequence after the last.
#include <cstdio>
#include <initializer_list>

#include "frontend/text.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_order.h"
#include "kernel/game/savegame_state.h"
#include "kernel/world/level.h"
#include "kernel/world/savegame.h"
#include "movie/movie_glue.h"
#include "platform/input.h"
#include "platform/palette.h"
#include "render/display.h"
#include "render/draw_list.h"
#include "render/frame_present.h"
#include "render/pcx.h"
#include "render/screen.h"

namespace {

constexpr int32_t kLastLevel = 15;
// The start record used for a loaded game.
constexpr int32_t kLoadedGameInfo = 21;
constexpr int32_t kFadeTicks = 60;
// game_timer counts logic frames, at 30 per second.
constexpr int32_t kFramesPerSecond = 30;

void add_centred(int32_t y, const char* text) {
  TextSlot* slot = AddTextString(0, y, 0, text);
  CentreTextH(slot, 1);
  CentreTextV(slot, 1);
}

// Each pass clears the lowest set bit. For 0b1011 that is three passes, so the result is 3.
int32_t bits_set(uint16_t word) {
  int32_t n = 0;
  for (; word; word &= uint16_t(word - 1)) ++n;
  return n;
}

}   // namespace

// Levels outside 0 to 15 show nothing and leave save_record untouched.
void ShowLevelStatistics(int32_t level) {
  if (level < 0 || level > kLastLevel) return;
  S_SetDisplay(display_high_res, 1.0);
  StartPaletteFade(kFadeTicks, level_palette);
  ResetTextStrings();

  char text[64];
  std::snprintf(text, sizeof text, "%s", level_titles[level]);
  add_centred(-50, text);
  std::snprintf(text, sizeof text, "%s %d", "KILLS", int(save_record.kills));
  add_centred(-20, text);
  std::snprintf(text, sizeof text, "%s %d", "PICKUPS", int(save_record.pickups));
  add_centred(10, text);
  std::snprintf(text, sizeof text, "%s %d %s %d", "SECRETS", int(bits_set(save_record.secrets)), "of",
                int(secrets_per_level[level]));
  add_centred(40, text);
  // A damaged timer below zero shows as no time at all.
  const int32_t seconds = save_record.game_timer > 0 ? save_record.game_timer / kFramesPerSecond : 0;
  // For example, a game_timer of 113430 frames is 3781 s, which is 1 h, 3 min, 1 s and shows as
  // "1:03:01". Without hours, 125 s shows as "2:05".
  const int32_t hours = seconds / 3600, minutes = seconds / 60 % 60, s = seconds % 60;
  if (hours)
    std::snprintf(text, sizeof text, "%s %d:%d%d:%d%d", "TIME TAKEN", int(hours), int(minutes / 10), int(minutes % 10),
                  int(s / 10), int(s % 10));
  else std::snprintf(text, sizeof text, "%s %d:%d%d", "TIME TAKEN", int(minutes), int(s / 10), int(s % 10));
  add_centred(70, text);

  // Waits for Select to be let go first, so the press that ended the level does not dismiss the
  // screen at once.
  ReadInput();
  while (input_bits & kInputSelect) {
    WaitForInput();
    ReadInput();
  }
  do {
    S_ResetDrawList();
    S_DrawBackground();
    ReadInput();
    DrawTextStrings();
    S_FlushDrawList();
    S_PresentFrame();
  } while (!(input_bits & kInputSelect));

  // The next level starts with what the player carries now and becomes the level the save record
  // names.
  if (level < kLastLevel) {
    StoreStartInfoFromInventory(level + 1);
    PrimeLevelStartInfo(level + 1);
    save_record.level_number = int16_t(level + 1);
  } else {
    // After the last level, every level's start kit is primed again and play restarts from level
    // 1.
    save_record.game_completed = 1;
    for (int32_t n = 1; n <= kLastLevel; ++n) PrimeLevelStartInfo(n);
    save_record.level_number = 1;
  }
  // Clears the available flag of the loaded game's start record.
  save_record.start[kLoadedGameInfo].flags &= uint8_t(~kStartAvailable);
  S_FadeScreenOut();
  S_RestoreDisplay();
}

void ShowEndSequence() {
  S_PlayMovieFreeingPool(8, 1);
  S_SetDisplay(1, 1.0);
  // Each picture fades in, stays for 450 frames, then fades out.
  for (const char* picture : {"data\\end", "data\\cred1", "data\\cred2", "data\\cred3"}) {
    S_LoadPcxScreen(picture);
    ShowScreen();
    StartPaletteFade(kFadeTicks, level_palette);
    S_WaitFrames(450);
    S_FadeScreenOut();
  }
  S_ResetBackgroundFade();
}
