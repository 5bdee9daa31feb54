// The view window: where on the screen buffer the 3D view is drawn, its size,
// centre and focal length, the near and far depths, the clip rectangle that
// the room drawer narrows to portal bounds, and the float bounds that
// polygons are cut against.
#pragma once
#include <cstdint>

// View depths are world units x 16384.
constexpr int32_t kViewDepthShift = 14;

extern uint8_t* window_origin;   // top-left pixel of the window in the screen buffer
extern int32_t screen_pitch;     // bytes per screen line
extern int32_t window_width;
extern int32_t window_height;
extern int32_t window_max_x;      // width - 1
extern int32_t window_max_y;      // height - 1
extern int32_t window_centre_x;   // width / 2
extern int32_t window_centre_y;   // height / 2
extern int32_t focal_length;      // pixels; always at least 1
extern int32_t near_z;            // depth x 16384
extern int32_t far_z;             // depth x 16384
extern int32_t far_distance;      // far depth in plain world units

// Inclusive window pixels.
extern int32_t clip_left;
extern int32_t clip_top;
extern int32_t clip_right;
extern int32_t clip_bottom;

extern float polygon_clip_left;
extern float polygon_clip_top;
extern float polygon_clip_right;
extern float polygon_clip_bottom;

// The window may not be taller than the rasteriser's edge table nor wider than
// the span fillers are built for; larger requests are clamped.
constexpr int32_t kMaxWindowWidth = 4096;
constexpr int32_t kMaxWindowHeight = 2048;

// near and far in world units, fov in degrees (the whole angle). A field of
// view that leaves no usable focal length (one whose half angle reads a sine
// of 0, or beyond 180 degrees) keeps the previous focal length; 180 degrees
// itself reads a cosine of 0 and gets the least focal length, 1.
void SetupViewWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t near_depth, int32_t far_depth,
                     int32_t fov_degrees, int32_t pitch, uint8_t* buffer);

// fov in angle units (the whole angle); refused like SetupViewWindow's.
void SetFieldOfView(int32_t fov);

// Program-start values: no screen buffer, an empty window, near 10 and far
// 20480 world units, focal length 1, and the whole (empty) window as clip.
void ViewWindowToProgramStart();
