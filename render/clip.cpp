// Polygon clipping in floating point: the near plane in view space, then the
// polygon clip bounds on the screen.
#include <algorithm>

#include "render/geometry/view_window.h"
#include "render/insert.h"

// Shared output of the clippers; it holds at most kClipBufferSize vertices.
ClipVertex clip_buffer[kClipBufferSize];

namespace {

// Perspective q is 2^33 / z, so z = 8192 gives q = 2^20.
constexpr float kPerspectiveScale = 8589934592.0f;   // 2^33

// A crossing interpolates every field of the vertex form.
inline float Lerp(float a, float b, float t) { return a + t * (b - a); }

// t = 0 gives k and t = 1 gives p.
ClipVertex Between(const ClipVertex& k, const ClipVertex& p, float t) {
  return {Lerp(k.x, p.x, t),   Lerp(k.y, p.y, t),   Lerp(k.q, p.q, t),
          Lerp(k.uq, p.uq, t), Lerp(k.vq, p.vq, t), Lerp(k.shade, p.shade, t)};
}
ShadedClipVertex Between(const ShadedClipVertex& k, const ShadedClipVertex& p, float t) {
  return {Lerp(k.x, p.x, t), Lerp(k.y, p.y, t), Lerp(k.shade, p.shade, t)};
}
FlatClipVertex Between(const FlatClipVertex& k, const FlatClipVertex& p, float t) {
  return {Lerp(k.x, p.x, t), Lerp(k.y, p.y, t)};
}

template <class V>
inline float Axis(const V& v, int axis) {
  return axis == 0 ? v.x : v.y;
}

// Crossing of edge K..P with the line where x (axis 0) or y (axis 1) is e.
template <class V>
V Crossing(const V& k, const V& p, int axis, float e) {
  // Called only when one end lies strictly beyond e and the other does not, so the divisor is
  // never zero. For e = 0, k.x = -10 and p.x = 30, t is 0.25.
  const float t = (e - Axis(k, axis)) / (Axis(p, axis) - Axis(k, axis));
  V r = Between(k, p, t);
  (axis == 0 ? r.x : r.y) = e;
  return r;
}

// One pass against low <= field `axis` <= high, from `in` into `out` (which
// holds `capacity`); returns the output count. Outputs beyond the capacity
// (only a damaged, non-convex input gets there) are dropped.
template <class V>
int32_t ClipPass(const V* in, int32_t count, V* out, int32_t capacity, int axis, float low, float high) {
  int32_t n = 0;
  auto emit = [&](const V& v) {
    if (n < capacity) out[n++] = v;
  };
  // The previous vertex starts as the last one, so the closing edge is handled first.
  const V* p = &in[count - 1];
  for (int32_t i = 0; i < count; ++i) {
    const V* k = &in[i];
    const float px = Axis(*p, axis), kx = Axis(*k, axis);
    bool skip = false;
    // When the previous vertex is beyond a bound, the edge either lies wholly past it and is
    // dropped, or enters and emits its crossing before k. An edge spanning both bounds emits two
    // crossings.
    if (px < low) {
      if (kx < low) skip = true;
      else emit(Crossing(*k, *p, axis, low));
    } else if (px > high) {
      if (kx > high) skip = true;
      else emit(Crossing(*k, *p, axis, high));
    }
    if (!skip) {
      if (kx < low) emit(Crossing(*k, *p, axis, low));
      else if (kx > high) emit(Crossing(*k, *p, axis, high));
      else emit(*k);
    }
    p = k;
  }
  return n;
}

template <class V, int32_t kMiddle>
int32_t ClipToBounds(int32_t count, V* vertices) {
  if (count < 3) return 0;
  count = std::min(count, kClipBufferSize);
  V middle[kMiddle];
  const int32_t n = ClipPass(vertices, count, middle, kMiddle, 0, polygon_clip_left, polygon_clip_right);
  if (n < 3) return 0;
  // The second pass writes back into the caller's array, up to kClipBufferSize vertices.
  const int32_t m = ClipPass(middle, n, vertices, kClipBufferSize, 1, polygon_clip_top, polygon_clip_bottom);
  return m < 3 ? 0 : m;
}

}   // namespace

// Cuts away the part nearer than near_z. Kept vertices use their given screen position; crossings
// are projected here with the focal length and window centre. Every output gets q = 2^33 / z and
// u, v premultiplied by q.
int32_t ClipNearPlane(int32_t count, const NearClipVertex* in, ClipVertex* out) {
  if (count < 3) return 0;
  const float n = float(near_z);
  const float q_near = kPerspectiveScale / n;
  const float focal = float(focal_length);
  const float cx = float(window_centre_x), cy = float(window_centre_y);
  int32_t written = 0;
  auto emit = [&](const ClipVertex& v) {
    if (written < kClipBufferSize) out[written++] = v;
  };
  auto crossing = [&](const NearClipVertex& k, const NearClipVertex& p) {
    const float t = (n - k.view_z) / (p.view_z - k.view_z);
    const float x = k.view_x + t * (p.view_x - k.view_x);
    const float y = k.view_y + t * (p.view_y - k.view_y);
    const float u = k.u + t * (p.u - k.u);
    const float v = k.v + t * (p.v - k.v);
    const float shade = k.shade + t * (p.shade - k.shade);
    // Crossings lie on z = near_z, so they are projected with n and take q_near.
    return ClipVertex{focal * x / n + cx, focal * y / n + cy, q_near, u * q_near, v * q_near, shade};
  };
  const NearClipVertex* p = &in[count - 1];
  for (int32_t i = 0; i < count; ++i) {
    const NearClipVertex* k = &in[i];
    const bool p_near = p->view_z < n;
    const bool k_near = k->view_z < n;
    // An edge going from near to far emits its crossing before k; an edge going from far to near
    // emits the crossing in place of k.
    if (p_near) {
      if (!k_near) emit(crossing(*k, *p));
    }
    if (!k_near) {
      const float q = kPerspectiveScale / k->view_z;
      emit(ClipVertex{k->screen_x, k->screen_y, q, k->u * q, k->v * q, k->shade});
    } else if (!p_near) {
      emit(crossing(*k, *p));
    }
    p = k;
  }
  // Fewer than three vertices leave no polygon, so 0 is returned.
  return written > 2 ? written : 0;
}

int32_t ClipTexturedPolygon(int32_t count, ClipVertex* vertices) {
  return ClipToBounds<ClipVertex, kClipBufferSize>(count, vertices);
}

int32_t ClipShadedPolygon(int32_t count, ShadedClipVertex* vertices) {
  return ClipToBounds<ShadedClipVertex, kClipBufferSize>(count, vertices);
}

int32_t ClipFlatPolygon(int32_t count, FlatClipVertex* vertices) {
  return ClipToBounds<FlatClipVertex, kClipBufferSize>(count, vertices);
}
