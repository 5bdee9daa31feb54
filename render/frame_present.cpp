// The frame's pacing and present, the clear of the view, the level's first
// display, the screen-space visibility of a model's box and the lightning
// segments of the bolt effect.
#include <algorithm>
#include <cstdint>

#include "accel/accel.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/level.h"
#include "platform/machine/machine.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "render/display.h"
#include "render/draw_list.h"
#include "render/frame_present.h"
#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"
#include "render/insert.h"
#include "render/screen.h"

namespace {

constexpr int32_t kLevelFadeInTicks = 60;
// Bolt segments reaching past this many pixels from the window are dropped
// before they reach the clipper.
constexpr int32_t kBoltScreenLimit = 15999;

int64_t Row(const FixedMatrix& m, int row, int64_t x, int64_t y, int64_t z) {
  return m.m[row * 4] * x + m.m[row * 4 + 1] * y + m.m[row * 4 + 2] * z + m.m[row * 4 + 3];
}

// A view depth in pixels-per-unit steps; at least 1 so that a depth below the
// focal length cannot divide by zero.
int64_t PerspectiveDivisor(int64_t view_z) { return std::max<int64_t>(view_z / std::max(focal_length, 1), 1); }

}   // namespace

int32_t S_PresentFrame() {
  if (accel_enabled) return AccelSwapBuffers();
  // The ticks that came while the frame was made reach the count before it
  // is read, as the timer's interrupts did by themselves: a frame that took
  // three ticks counts three, and the logic keeps up with the clock.
  MachinePoll();
  int32_t elapsed = tick_count - last_frame_tick;
  last_frame_tick = tick_count;
  // Each change of the counter counts one tick, however far it moved: a
  // frame ready early is held back to the second change.
  while (elapsed < kMinFrameTicks) {
    MachineIdle();
    if (tick_count != last_frame_tick) {
      last_frame_tick = tick_count;
      ++elapsed;
    }
  }
  ShowScreenRect();
  return elapsed;
}

void S_ClearView() {
  if (accel_enabled) AccelClear();
  else ClearScreenBuffer();
}

void S_StartLevelDisplay() {
  if (accel_enabled) {
    AccelShowOutput();
    return;
  }
  if (active_level != kLevelTitle) S_RestoreDisplay();
  StartPaletteFade(kLevelFadeInTicks, level_palette);
}

int32_t S_GetBoundsVisibility(const int16_t* bounds) {
  const FixedMatrix& m = *matrix_top;
  if (bounds == nullptr || m.m[kM23] >= far_z) return 0;
  const int64_t xs[2] = {bounds[0], bounds[1]};
  const int64_t ys[2] = {bounds[2], bounds[3]};
  const int64_t zs[2] = {bounds[4], bounds[5]};
  // Corners around the z min face, then the z max face.
  static constexpr int kCornerX[4] = {0, 1, 1, 0};
  static constexpr int kCornerY[4] = {0, 0, 1, 1};
  int64_t min_x = INT64_MAX, max_x = INT64_MIN, min_y = INT64_MAX, max_y = INT64_MIN;
  int32_t counted = 0;
  for (int face = 0; face < 2; ++face) {
    for (int c = 0; c < 4; ++c) {
      const int64_t x = xs[kCornerX[c]], y = ys[kCornerY[c]], z = zs[face];
      const int64_t view_z = Row(m, 2, x, y, z);
      if (view_z <= near_z || view_z >= far_z) continue;
      ++counted;
      const int64_t d = PerspectiveDivisor(view_z);
      const int64_t sx = Row(m, 0, x, y, z) / d;
      const int64_t sy = Row(m, 1, x, y, z) / d;
      min_x = std::min(min_x, sx);
      max_x = std::max(max_x, sx);
      min_y = std::min(min_y, sy);
      max_y = std::max(max_y, sy);
    }
  }
  if (counted == 0) return 0;
  min_x += window_centre_x;
  max_x += window_centre_x;
  min_y += window_centre_y;
  max_y += window_centre_y;
  if (min_x > clip_right || min_y > clip_bottom || max_x < clip_left || max_y < clip_top) return 0;
  if (counted == 8 && min_x >= 0 && min_y >= 0 && max_x <= window_max_x && max_y <= window_max_y) return 1;
  return -1;
}

void S_DrawBoltSegment(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2, int32_t width) {
  if (z1 < near_z || z1 > far_z || z2 < near_z || z2 > far_z) return;
  struct End {
    int64_t x, y, width;
  };
  auto project = [width](int64_t x, int64_t y, int64_t z) {
    const int64_t s = PerspectiveDivisor(z);
    return End{x / s + window_centre_x, y / s + window_centre_y, (int64_t(width) << kViewDepthShift) / s};
  };
  End a = project(x1, y1, z1);
  End b = project(x2, y2, z2);
  if (accel_enabled) {
    auto word = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    AccelDrawBoltSegment(word(a.x), word(a.y), z1, word(a.width), word(b.x), word(b.y), z2, word(b.width));
    return;
  }
  for (const End& e : {a, b}) {
    for (int64_t v : {e.x, e.y, e.x + e.width})
      if (v < -kBoltScreenLimit || v > kBoltScreenLimit) return;
  }
  const int64_t left = std::min({a.x, b.x, a.x + a.width, b.x + b.width});
  const int64_t right = std::max({a.x, b.x, a.x + a.width, b.x + b.width});
  const int64_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  if (right < clip_left || left > clip_right || bottom < clip_top || top > clip_bottom) return;

  const int32_t key = std::max(z1, z2);
  const End& first = a.y <= b.y ? a : b;
  const End& other = a.y <= b.y ? b : a;
  ShadedClipVertex quad[kClipBufferSize] = {
      {float(first.x), float(first.y), 0.0f},
      {float(first.x + first.width), float(first.y), 0.0f},
      {float(other.x + other.width), float(other.y), 0.0f},
      {float(other.x), float(other.y), 0.0f},
  };
  // Cut at the window's edges, as the objects the bolt joins are.
  polygon_clip_left = 0.0f;
  polygon_clip_top = 0.0f;
  polygon_clip_right = float(window_max_x);
  polygon_clip_bottom = float(window_max_y);
  const int32_t n = ClipShadedPolygon(4, quad);
  if (n > 0) EnterShadedPolygon(quad, n, overlay_colours[kOverlayBlue], key);
  // The bright core over the quad.
  InsertLinePrimitive(int32_t(a.x + a.width / 2), int32_t(a.y), int32_t(b.x + b.width / 2), int32_t(b.y), key - 2,
                      overlay_colours[kOverlayWhite]);
}
