// Sprites: a screen rectangle filled from a sprite texture, colour 0
// transparent. A sprite never covers the window's last column or last line.
#include <algorithm>

#include "kernel/world/level.h"
#include "render/geometry/projection.h"
#include "render/geometry/view_window.h"
#include "render/raster.h"

void RasterSprite(const int16_t* f) {
  int32_t x1 = f[0], y1 = f[1];
  const int32_t x2 = f[2], y2 = f[3];
  const int32_t sprite = f[4];
  const int32_t shade = f[5];
  if (window_origin == nullptr) return;
  if (!(x1 < x2 && y1 < y2 && x2 >= 1 && y2 >= 1 && x1 < window_max_x && y1 < window_max_y)) return;
  if (sprite < 0 || sprite >= kMaxSpriteTextures) return;
  const SpriteTexture& st = sprite_textures[sprite];
  if (st.page >= kMaxTexturePages || texture_pages[st.page] == nullptr) return;
  const uint8_t* page = texture_pages[st.page];
  const int32_t u_step = int32_t(int64_t(st.width) * 256 / (x2 - x1));
  const int32_t v_step = int32_t(int64_t(st.height) * 256 / (y2 - y1));
  int64_t u_start = 16384;   // a quarter texel in
  int64_t v = 16384;
  if (x1 < 0) {
    u_start += int64_t(u_step) * -x1;
    x1 = 0;
  }
  if (y1 < 0) {
    v += int64_t(v_step) * -y1;
    y1 = 0;
  }
  const int32_t x_end = std::min(x2, window_max_x);
  const int32_t y_end = std::min(y2, window_max_y);
  const int32_t row = shade >> 8;
  // Row 16 leaves colours as they are; any other shade goes through its row,
  // held within the table.
  const uint8_t* table = &brightness_table[uint32_t(std::clamp(row, 0, 31)) * 256u];
  const bool plain = row == 16;
  if (x_end > x1 && y_end > y1) raster_pixels += int64_t(x_end - x1) * (y_end - y1);
  for (int32_t y = y1; y < y_end; ++y, v += v_step) {
    const uint8_t* texels = page + ((st.v + uint32_t(v >> 16)) & 255u) * 256u;
    uint8_t* px = window_origin + int64_t(y) * screen_pitch;
    int64_t u = u_start;
    for (int32_t x = x1; x < x_end; ++x, u += u_step) {
      const uint8_t texel = texels[(st.u + uint32_t(u >> 16)) & 255u];
      if (texel != 0) px[x] = plain ? texel : table[texel];
    }
  }
}
