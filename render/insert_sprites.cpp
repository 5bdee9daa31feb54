// Sprite insertion: sprites placed in the world, under the top matrix, at
// room vertices and at screen positions become screen rectangles.
#include <algorithm>

#include "accel/accel.h"
#include "kernel/world/level.h"
#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/geometry/projection.h"
#include "render/geometry/view_window.h"
#include "render/insert.h"

namespace {

// Depth in view units at which sprites start fading. If vz >> kViewDepthShift is 13000, the shade
// gains 13000 - 12288 = 712.
constexpr int64_t kDepthCueStart = int64_t(12288) << kViewDepthShift;

// Saturates instead of wrapping, so a far off-screen edge such as 40000 is stored as 32767.
inline int16_t ToWord(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

inline bool ValidSprite(int32_t sprite) { return sprite >= 0 && sprite < kMaxSpriteTextures; }

// Writes a 7-word sprite record (kind, rectangle, sprite, shade) and commits it with `key`. If
// ReservePrimitive yields no record, the sprite is silently dropped.
void EnterSprite(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t sprite, int32_t shade, int32_t key) {
  int16_t* rec = ReservePrimitive(7);
  if (rec == nullptr) return;
  rec[0] = kPrimSprite;
  rec[1] = ToWord(x1);
  rec[2] = ToWord(y1);
  rec[3] = ToWord(x2);
  rec[4] = ToWord(y2);
  rec[5] = int16_t(sprite);
  rec[6] = ToWord(shade);
  CommitPrimitive(rec, 7, key);
}

// The sprite at a view position (x 16384), culled against the window, depth
// cued and entered (or drawn at once by the accelerator).
void PlaceViewSprite(int64_t vx, int64_t vy, int64_t vz, int32_t sprite, int32_t shade) {
  // Repeated here because InsertRelativeSprite arrives without any depth test of its own.
  if (vz < near_z || vz > far_z) return;
  const SpriteTexture& st = sprite_textures[sprite];
  // The sprite's edge offsets are scaled by 16384 to match the view coordinates, then divided by
  // s. With vz = 1000 * 16384 and focal_length 512, s is 32000, and a left edge of -64 lands 32
  // pixels left of the centre.
  const int64_t s = vz / focal_length;
  const int64_t x1 = (vx + int64_t(st.left) * 16384) / s + window_centre_x;
  const int64_t x2 = (vx + int64_t(st.right) * 16384) / s + window_centre_x;
  const int64_t y1 = (vy + int64_t(st.top) * 16384) / s + window_centre_y;
  const int64_t y2 = (vy + int64_t(st.bottom) * 16384) / s + window_centre_y;
  // A sprite is rejected only when it lies wholly outside the window; any overlap keeps it.
  if (!(x2 >= 0 && y2 >= 0 && x1 < window_width && y1 < window_height)) return;
  int64_t cued = shade;
  // Beyond the cue depth the shade grows with distance. Once it passes kMaxShade the sprite is not
  // drawn at all.
  if (vz > kDepthCueStart) {
    cued += (vz >> kViewDepthShift) - 12288;
    if (cued > kMaxShade) return;
  }
  // The accelerator draws at once, using vz as its depth. Otherwise vz becomes the record's key.
  if (accel_enabled) {
    AccelDrawSprite(int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2), int32_t(vz), sprite, int32_t(cued));
    return;
  }
  EnterSprite(x1, y1, x2, y2, sprite, int32_t(cued), int32_t(vz));
}

}   // namespace

void InsertWorldSprite(int32_t x, int32_t y, int32_t z, int32_t sprite, int32_t shade) {
  if (!ValidSprite(sprite)) return;
  // Works relative to the view matrix's translation column, in 64 bits, so the subtraction cannot
  // overflow.
  const int64_t dx = int64_t(x) - view_matrix.m[kM03];
  const int64_t dy = int64_t(y) - view_matrix.m[kM13];
  const int64_t dz = int64_t(z) - view_matrix.m[kM23];
  const int64_t far = far_distance;
  // A per-axis box test against far_distance drops distant sprites before any multiplication is
  // done.
  if (dx < -far || dx > far || dy < -far || dy > far || dz < -far || dz > far) return;
  const int32_t* m = view_matrix.m;
  // The depth row is computed first, so sprites outside near/far skip the x and y rows.
  const int64_t vz = m[kM20] * dx + m[kM21] * dy + m[kM22] * dz;
  if (vz < near_z || vz > far_z) return;
  const int64_t vx = m[kM00] * dx + m[kM01] * dy + m[kM02] * dz;
  const int64_t vy = m[kM10] * dx + m[kM11] * dy + m[kM12] * dz;
  PlaceViewSprite(vx, vy, vz, sprite, shade);
}

// Applies the full affine transform of the top matrix, translation included. There is no far box
// test here, so PlaceViewSprite's near/far check is the only depth cull.
void InsertRelativeSprite(int32_t x, int32_t y, int32_t z, int32_t sprite, int32_t shade) {
  if (!ValidSprite(sprite)) return;
  const int32_t* m = matrix_top->m;
  const int64_t vx = int64_t(m[kM00]) * x + int64_t(m[kM01]) * y + int64_t(m[kM02]) * z + m[kM03];
  const int64_t vy = int64_t(m[kM10]) * x + int64_t(m[kM11]) * y + int64_t(m[kM12]) * z + m[kM13];
  const int64_t vz = int64_t(m[kM20]) * x + int64_t(m[kM21]) * y + int64_t(m[kM22]) * z + m[kM23];
  PlaceViewSprite(vx, vy, vz, sprite, shade);
}

// `list` holds `count` pairs of (vertex index, sprite). The returned pointer is past every pair,
// skipped ones included. A negative count acts as zero and returns `list` unchanged.
const int16_t* InsertRoomSprites(const int16_t* list, int32_t count) {
  count = std::max(count, 0);
  for (int32_t i = 0; i < count; ++i, list += 2) {
    const int32_t index = list[0];
    const int32_t sprite = list[1];
    // Bad pairs are skipped but still consumed, so the returned pointer stays aligned.
    if (index < 0 || index >= projected_vertex_count || !ValidSprite(sprite)) continue;
    const ProjectedVertex& pv = projected_vertices[index];
    // Vertices flagged kClipNear are skipped before their view_z is used as a divisor.
    if (pv.clip & kClipNear) continue;
    const SpriteTexture& st = sprite_textures[sprite];
    const int64_t s = pv.view_z / focal_length;
    const int64_t x1 = (pv.view_x + int64_t(st.left) * 16384) / s + window_centre_x;
    const int64_t x2 = (pv.view_x + int64_t(st.right) * 16384) / s + window_centre_x;
    const int64_t y1 = (pv.view_y + int64_t(st.top) * 16384) / s + window_centre_y;
    const int64_t y2 = (pv.view_y + int64_t(st.bottom) * 16384) / s + window_centre_y;
    // Culls against the clip rectangle rather than the whole window. No depth cue is applied; the
    // vertex's own shade is used as it stands.
    if (!(x2 >= clip_left && y2 >= clip_top && x1 < clip_right && y1 < clip_bottom)) continue;
    if (accel_enabled) {
      AccelDrawSprite(int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2), pv.view_z, sprite, pv.shade);
      continue;
    }
    EnterSprite(x1, y1, x2, y2, sprite, pv.shade, pv.view_z);
  }
  return list;
}

// `scale` is 16.16 fixed point. At 65536 the edges sit at their own offsets; at 32768 a left edge
// of -40 lands at x - 20. The accelerator gets a fixed depth of 200, and list records get key 0.
void InsertUniformScaledSprite(int32_t x, int32_t y, int32_t scale, int32_t sprite, int32_t shade) {
  if (!ValidSprite(sprite)) return;
  const SpriteTexture& st = sprite_textures[sprite];
  const int64_t x1 = x + ((int64_t(scale) * st.left) >> 16);
  const int64_t x2 = x + ((int64_t(scale) * st.right) >> 16);
  const int64_t y1 = y + ((int64_t(scale) * st.top) >> 16);
  const int64_t y2 = y + ((int64_t(scale) * st.bottom) >> 16);
  if (!(x2 >= 0 && y2 >= 0 && x1 < window_width && y1 < window_height)) return;
  if (accel_enabled) {
    AccelDrawSprite(int32_t(x1), int32_t(y1), int32_t(x2), int32_t(y2), 200, sprite, shade);
    return;
  }
  EnterSprite(x1, y1, x2, y2, sprite, shade, 0);
}

void InsertToProgramStart() { perspective_threshold = kPerspectiveThresholdMedium; }
