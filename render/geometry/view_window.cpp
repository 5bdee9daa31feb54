#include "render/geometry/view_window.h"

#include <algorithm>

#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"

uint8_t* window_origin;
int32_t screen_pitch;
int32_t window_width;
int32_t window_height;
int32_t window_max_x;
int32_t window_max_y;
int32_t window_centre_x;
int32_t window_centre_y;
int32_t focal_length = 1;
int32_t near_z = 10 << kViewDepthShift;
int32_t far_z = 20480 << kViewDepthShift;
int32_t far_distance = 20480;

int32_t clip_left;
int32_t clip_top;
int32_t clip_right;
int32_t clip_bottom;

float polygon_clip_left;
float polygon_clip_top;
float polygon_clip_right;
float polygon_clip_bottom;

namespace {

// focal = (width / 2) x cos(h) / sin(h). A half angle whose sine is not
// positive (no field of view, or half a turn and beyond) or whose cosine is
// negative has no sensible focal length, and the old one is kept. The result
// is held within 1..near_z so that a projection's divisor, view z / focal
// length, is never 0 for a point at or beyond the near plane.
void SetFocalLength(int32_t half_angle) {
  const int32_t s = Sine(half_angle);
  const int32_t c = Cosine(half_angle);
  if (s <= 0 || c < 0) return;
  const int64_t focal = int64_t(window_width / 2) * c / s;
  focal_length = int32_t(std::clamp<int64_t>(focal, 1, std::max<int32_t>(near_z, 1)));
}

}   // namespace

void SetupViewWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t near_depth, int32_t far_depth,
                     int32_t fov_degrees, int32_t pitch, uint8_t* buffer) {
  width = std::clamp(width, 0, kMaxWindowWidth);
  height = std::clamp(height, 0, kMaxWindowHeight);
  // A near plane at depth 0 or less would let a projection divide by a depth of 0.
  near_depth = std::clamp(near_depth, 1, 131071);
  far_depth = std::clamp(far_depth, near_depth, 131071);
  window_origin = buffer ? buffer + int64_t(y) * pitch + x : nullptr;
  screen_pitch = pitch;
  window_width = width;
  window_height = height;
  window_max_x = width - 1;
  window_max_y = height - 1;
  window_centre_x = width / 2;
  window_centre_y = height / 2;
  near_z = near_depth << kViewDepthShift;
  far_z = far_depth << kViewDepthShift;
  far_distance = far_depth;
  SetFocalLength(int32_t(uint32_t(fov_degrees) * 91u));
  clip_left = 0;
  clip_top = 0;
  clip_right = window_max_x;
  clip_bottom = window_max_y;
  MatrixTopToBase();
}

void SetFieldOfView(int32_t fov) { SetFocalLength(fov / 2); }

void ViewWindowToProgramStart() {
  window_origin = nullptr;
  screen_pitch = 0;
  window_width = window_height = 0;
  window_max_x = window_max_y = -1;
  window_centre_x = window_centre_y = 0;
  focal_length = 1;
  near_z = 10 << kViewDepthShift;
  far_z = 20480 << kViewDepthShift;
  far_distance = 20480;
  clip_left = clip_top = 0;
  clip_right = clip_bottom = -1;
  polygon_clip_left = polygon_clip_top = 0.0f;
  polygon_clip_right = polygon_clip_bottom = -1.0f;
}
