/*
 * Places the game's picture at 4:3 in any drawable area, picks the whole-number enlargement that
 * comes before smoothing, sizes the starting window, and decides which Enter events the host keeps
 * for the full-screen toggle. The fit rectangle feeds both the picture scale and the start size,
 * and FullScreenKey keeps per-Enter state between calls.
 */
#include "platform/host/sdl/window_fit.h"

#include <algorithm>
#include <cstdint>

FitRect FitFourByThree(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  FitRect r;
  // Compared in 64 bits: a drawable of any size cannot overflow the test.
  if (int64_t(width) * 3 > int64_t(height) * 4) {
    r.h = height;
    r.w = int(int64_t(height) * 4 / 3);
  } else {
    r.w = width;
    r.h = int(int64_t(width) * 3 / 4);
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

PictureScale ScalePicture(int picture_w, int picture_h, int width, int height) {
  const FitRect fit = FitFourByThree(width, height);
  if (picture_w <= 0 || picture_h <= 0 || fit.w <= 0 || fit.h <= 0) return {};
  PictureScale scale;
  // A 640 x 480 picture in a 1440 x 1080 rectangle gets multiple 2 on each axis, is enlarged to
  // 1280 x 960, and is then smoothed the rest of the way.
  scale.multiple_x = std::max(1, fit.w / picture_w);
  scale.multiple_y = std::max(1, fit.h / picture_h);
  // Within the rectangle (or the picture itself, where that is larger).
  scale.enlarged_w = picture_w * scale.multiple_x;
  scale.enlarged_h = picture_h * scale.multiple_y;
  scale.fit = fit;
  return scale;
}

FitRect StartWindowSize(int usable_width, int usable_height) {
  constexpr int kWidth = 960, kHeight = 720;
  if (usable_width <= 0 || usable_height <= 0 || (usable_width >= kWidth && usable_height >= kHeight))
    return {0, 0, kWidth, kHeight};
  const FitRect fit = FitFourByThree(usable_width, usable_height);
  return {0, 0, fit.w, fit.h};
}

HostKeyAction FullScreenKey::Filter(uint16_t set1_code, bool down, bool alt_held, bool repeat) {
  int which;
  if (set1_code == 0x1C) which = 0;
  else if (set1_code == 0x80 + 0x1C) which = 1;
  else return HostKeyAction::kPass;
  // The release goes wherever its press went, and it clears the flag so the next press is judged
  // afresh.
  if (!down) {
    const bool kept = kept_[which];
    kept_[which] = false;
    return kept ? HostKeyAction::kSwallow : HostKeyAction::kPass;
  }
  if (kept_[which]) return HostKeyAction::kSwallow;   // its auto-repeat
  // Only a fresh press with Alt held toggles, so a press that went to the game keeps going there
  // through its repeats.
  if (alt_held && !repeat) {
    kept_[which] = true;
    return HostKeyAction::kToggleFullScreen;
  }
  return HostKeyAction::kPass;
}
