// Edge builders: each polygon edge fills the left or the right records of the
// lines it spans. An edge going down the screen is a right edge, one going up
// a left edge, a horizontal one is skipped; the polygon must be convex and
// wound so that this holds (the insertion culling sees to that).
//
// Each line samples the edge one step below the edge's start: right x starts
// at P.x + 65535/65536, left x at K.x + 1/65536, and the step is added before
// each line is stored. A pixel column belongs to the span from left x >> 16 up
// to, not including, right x >> 16.
#include <algorithm>
#include <cstddef>

#include "render/raster_simd.h"

#if KELV_RASTER_SSE2
#include <emmintrin.h>
#endif

#include "render/geometry/view_window.h"
#include "render/raster.h"
#include "render/raster_divide.h"

EdgeRecord edge_left[kEdgeTableLines];
EdgeRecord edge_right[kEdgeTableLines];
int32_t span_top;
int32_t span_bottom;

namespace {

enum EdgeValues { kEdgeX = 0, kEdgeShade = 1, kEdgeTexture = 2, kEdgePerspective = 4 };

inline int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
inline int32_t Clamp32(int32_t v) { return v; }

inline bool Fits16(int32_t v) { return v >= -32768 && v <= 32767; }
inline bool FitsU16(int32_t v) { return uint32_t(v) <= 65535u; }

// An edge whose values are as the draw list's records give them (int16
// positions, shades and 16-bit texture coordinates) never leaves 32-bit
// range while it is walked: every value runs between its two ends and every
// step is at most the whole difference. Such edges are walked in 32 bits
// with no clamp; anything else in 64 bits, clamped.
template <int kValues>
bool EdgeFits32(const RasterVertex& top, const RasterVertex& bottom) {
  if (!Fits16(top.x) || !Fits16(bottom.x) || !Fits16(bottom.x - top.x)) return false;
  if ((kValues & kEdgeShade) && !(FitsU16(top.shade) && FitsU16(bottom.shade))) return false;
  if ((kValues & kEdgeTexture) && !(FitsU16(top.u) && FitsU16(bottom.u) && FitsU16(top.v) && FitsU16(bottom.v)))
    return false;
  return true;
}

// Walks one edge from `top` (smaller y) to `bottom` into `table`, starting x
// at top.x + x_bias/65536, and stores lines top.y .. bottom.y - 1 that lie in
// the window's lines 0 .. `lines` - 1. Int is int32_t (for an edge that
// EdgeFits32) or int64_t.
template <int kValues, typename Int>
void WalkEdge(const RasterVertex& top, const RasterVertex& bottom, int32_t x_bias, EdgeRecord* table, int32_t lines) {
  const int32_t dy = bottom.y - top.y;
  int32_t y = top.y;
  const int32_t end = std::min(bottom.y, lines);
  if (end <= std::max(y, 0)) return;
  // In 32 bits the steps divide through the reciprocal table (the same
  // quotients); 64-bit steps may not fit 32 bits and divide.
  const auto step = [dy](int64_t difference) -> Int {
    if constexpr (sizeof(Int) == 4) return StepDivide(difference, dy);
    return difference / dy;
  };
  const Int x_step = step(int64_t(bottom.x - top.x) * 65536);
  Int x = Int(int64_t(top.x) * 65536 + x_bias);
  Int shade = 0, shade_step = 0, u = 0, u_step = 0, v = 0, v_step = 0;
  float s = 0, s_step = 0, t = 0, t_step = 0, w = 0, w_step = 0;
  if (kValues & kEdgeShade) {
    shade = Int(top.shade) * 256;
    shade_step = step(int64_t(bottom.shade) * 256 - int64_t(top.shade) * 256);
  }
  if (kValues & kEdgeTexture) {
    u = Int(top.u) * 256;
    u_step = step(int64_t(bottom.u) * 256 - int64_t(top.u) * 256);
    v = Int(top.v) * 256;
    v_step = step(int64_t(bottom.v) * 256 - int64_t(top.v) * 256);
  }
  if (kValues & kEdgePerspective) {
    const float count = float(dy);
    s = top.s;
    s_step = (bottom.s - top.s) / count;
    t = top.t;
    t_step = (bottom.t - top.t) / count;
    w = top.w;
    w_step = (bottom.w - top.w) / count;
  }
  if (y < 0) {
    // Lines above the window are stepped over in one go (fewer than dy, so
    // every value stays between its ends).
    const int64_t skip = -int64_t(y);
    x = Int(x + int64_t(x_step) * skip);
    shade = Int(shade + int64_t(shade_step) * skip);
    u = Int(u + int64_t(u_step) * skip);
    v = Int(v + int64_t(v_step) * skip);
    s += s_step * float(skip);
    t += t_step * float(skip);
    w += w_step * float(skip);
    y = 0;
  }
#if KELV_RASTER_SSE2
  if constexpr (kValues == (kEdgeShade | kEdgeTexture) && sizeof(Int) == 4) {
    // x, shade, u and v are the record's first four words: one add and one
    // store a line (the 32-bit walk wraps no value, so the lanes' wrapping
    // adds give the same words).
    static_assert(offsetof(EdgeRecord, shade) == 4 && offsetof(EdgeRecord, u) == 8 && offsetof(EdgeRecord, v) == 12);
    __m128i values = _mm_setr_epi32(int32_t(x), int32_t(shade), int32_t(u), int32_t(v));
    const __m128i steps = _mm_setr_epi32(int32_t(x_step), int32_t(shade_step), int32_t(u_step), int32_t(v_step));
    for (; y < end; ++y) {
      values = _mm_add_epi32(values, steps);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&table[y].x), values);
    }
    return;
  }
#endif
  for (; y < end; ++y) {
    x += x_step;
    EdgeRecord& e = table[y];
    e.x = Clamp32(x);
    if (kValues & kEdgeShade) {
      shade += shade_step;
      e.shade = Clamp32(shade);
    }
    if (kValues & kEdgeTexture) {
      u += u_step;
      v += v_step;
      e.u = Clamp32(u);
      e.v = Clamp32(v);
    }
    if (kValues & kEdgePerspective) {
      s += s_step;
      t += t_step;
      w += w_step;
      e.s = s;
      e.t = t;
      e.w = w;
    }
  }
}

template <int kValues>
void WalkAnyEdge(const RasterVertex& top, const RasterVertex& bottom, int32_t x_bias, EdgeRecord* table,
                 int32_t lines) {
  if (EdgeFits32<kValues>(top, bottom)) WalkEdge<kValues, int32_t>(top, bottom, x_bias, table, lines);
  else WalkEdge<kValues, int64_t>(top, bottom, x_bias, table, lines);
}

template <int kValues>
int32_t BuildEdges(const RasterVertex* vertices, int32_t count) {
  if (count < 3) return 0;
  const int32_t lines = std::min(window_height, kEdgeTableLines);
  int32_t top = vertices[count - 1].y;
  int32_t bottom = top;
  const RasterVertex* p = &vertices[count - 1];
  for (int32_t i = 0; i < count; ++i) {
    const RasterVertex* k = &vertices[i];
    if (p->y < k->y) {
      WalkAnyEdge<kValues>(*p, *k, 65535, edge_right, lines);
      top = std::min(top, p->y);
    } else if (p->y > k->y) {
      WalkAnyEdge<kValues>(*k, *p, 1, edge_left, lines);
      bottom = std::max(bottom, p->y);
    }
    p = k;
  }
  // Only the window's lines are drawn, whatever reached the rasteriser.
  top = std::max(top, 0);
  bottom = std::min(bottom, lines);
  if (top >= bottom) return 0;
  span_top = top;
  span_bottom = bottom;
  return 1;
}

}   // namespace

int32_t BuildFlatEdges(const RasterVertex* vertices, int32_t count) { return BuildEdges<kEdgeX>(vertices, count); }

int32_t BuildShadedEdges(const RasterVertex* vertices, int32_t count) {
  return BuildEdges<kEdgeShade>(vertices, count);
}

int32_t BuildAffineEdges(const RasterVertex* vertices, int32_t count) {
  return BuildEdges<kEdgeShade | kEdgeTexture>(vertices, count);
}

int32_t BuildPerspectiveEdges(const RasterVertex* vertices, int32_t count) {
  return BuildEdges<kEdgeShade | kEdgePerspective>(vertices, count);
}
