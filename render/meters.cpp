#include "render/meters.h"

#include "render/draw_list.h"
#include "render/geometry/view_window.h"

namespace {

constexpr int32_t kBackgroundKey = -100, kShadowKey = -200, kLightKey = -300, kFillKey = -400;
constexpr int32_t kBackgroundColour = 0;

// One bar whose frame's left edge is at `left` (6 for health).
void draw_bar(int32_t left, int32_t percent, const int32_t (&fill)[5]) {
  for (int32_t y = 7; y <= 13; ++y) InsertLinePrimitive(left + 1, y, left + 103, y, kBackgroundKey, kBackgroundColour);
  InsertLinePrimitive(left, 14, left + 104, 14, kShadowKey, kMeterShadowColour);
  InsertLinePrimitive(left + 104, 6, left + 104, 14, kShadowKey, kMeterShadowColour);
  InsertLinePrimitive(left, 6, left + 104, 6, kLightKey, kMeterLightColour);
  InsertLinePrimitive(left, 6, left, 14, kLightKey, kMeterLightColour);
  // A bar past full or below empty would run over its frame.
  if (percent > 100) percent = 100;
  if (percent <= 0) return;
  for (int32_t i = 0; i < 5; ++i) InsertLinePrimitive(left + 2, 8 + i, left + 2 + percent, 8 + i, kFillKey, fill[i]);
}

}   // namespace

void S_DrawHealthMeter(int32_t percent) { draw_bar(6, percent, kHealthMeterFill); }
void S_DrawAirMeter(int32_t percent) { draw_bar(window_width - 112, percent, kAirMeterFill); }
