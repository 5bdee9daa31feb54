// Lines: clipped to the whole window (not to the clip rectangle), both end
// points drawn, stepped in 16.16 along the longer axis.
#include <cstdlib>
#include <utility>

#include "render/draw_list.h"
#include "render/geometry/view_window.h"

void RasterLine(const int16_t* f) {
  if (window_origin == nullptr) return;
  // 64-bit intermediates: the clipping products of two 16-bit spans overflow 32 bits.
  int64_t x1 = f[0], y1 = f[1], x2 = f[2], y2 = f[3];
  const uint8_t colour = uint8_t(f[4]);
  // With x1 <= x2 a line wholly left or right of the window is dropped at once. For (-10, 0) to
  // (10, 20), y1 becomes 0 - 20 x -10 / 20 = 10 at x 0.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (x2 < 0 || x1 > window_max_x) return;
  if (x1 < 0) {
    y1 -= (y2 - y1) * x1 / (x2 - x1);
    x1 = 0;
  }
  if (x2 > window_max_x) {
    y2 = y1 + (window_max_x - x1) * (y2 - y1) / (x2 - x1);
    x2 = window_max_x;
  }
  // Sorting again by y can leave dx negative, which is why side and adx are used below.
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (y2 < 0 || y1 > window_max_y) return;
  if (y1 < 0) {
    x1 -= (x2 - x1) * y1 / (y2 - y1);
    y1 = 0;
  }
  if (y2 > window_max_y) {
    x2 = x1 + (window_max_y - y1) * (x2 - x1) / (y2 - y1);
    y2 = window_max_y;
  }
  const int64_t pitch = screen_pitch;
  uint8_t* px = window_origin + y1 * pitch + x1;
  const int64_t dx = x2 - x1;
  const int64_t dy = y2 - y1;
  // Coinciding ends draw one pixel and keep the step divisions below from running on a zero-length
  // line.
  if (dx == 0 && dy == 0) {
    *px = colour;
    return;
  }
  const int64_t side = dx < 0 ? -1 : 1;
  const int64_t adx = dx < 0 ? -dx : dx;
  int64_t acc = 0;
  if (adx < dy) {
    // The minor axis moves (adx + 1) / (dy + 1) pixels per line in 16.16. For dx 1 and dy 3 the
    // step is 32768, so the column moves after every second pixel and the line ends one column
    // over.
    const int64_t step = ((adx + 1) << 16) / (dy + 1);
    for (int64_t i = 0; i <= dy; ++i) {
      *px = colour;
      px += pitch;
      acc += step;
      if (acc >= 65536) {
        acc -= 65536;
        px += side;
      }
    }
  } else {
    const int64_t step = ((dy + 1) << 16) / (adx + 1);
    for (int64_t i = 0; i <= adx; ++i) {
      *px = colour;
      px += side;
      acc += step;
      if (acc >= 65536) {
        acc -= 65536;
        px += pitch;
      }
    }
  }
}
