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

#include "render/raster.h"
#include "render/view_window.h"

EdgeRecord edge_left[kEdgeTableLines];
EdgeRecord edge_right[kEdgeTableLines];
int32_t span_top;
int32_t span_bottom;

namespace {

enum EdgeValues { kEdgeX = 0, kEdgeShade = 1, kEdgeTexture = 2, kEdgePerspective = 4 };

inline int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Walks one edge from `top` (smaller y) to `bottom` into `table`, starting x
// at top.x + x_bias/65536, and stores lines top.y .. bottom.y - 1 that lie in
// the window's lines 0 .. `lines` - 1.
template <int kValues>
void WalkEdge(const RasterVertex& top, const RasterVertex& bottom, int32_t x_bias, EdgeRecord* table,
              int32_t lines) {
  const int32_t dy = bottom.y - top.y;
  const int64_t x_step = (int64_t(bottom.x - top.x) * 65536) / dy;
  int64_t x = int64_t(top.x) * 65536 + x_bias;
  int64_t shade = 0, shade_step = 0, u = 0, u_step = 0, v = 0, v_step = 0;
  float s = 0, s_step = 0, t = 0, t_step = 0, w = 0, w_step = 0;
  if (kValues & kEdgeShade) {
    shade = int64_t(top.shade) * 256;
    shade_step = (int64_t(bottom.shade) * 256 - shade) / dy;
  }
  if (kValues & kEdgeTexture) {
    u = int64_t(top.u) * 256;
    u_step = (int64_t(bottom.u) * 256 - u) / dy;
    v = int64_t(top.v) * 256;
    v_step = (int64_t(bottom.v) * 256 - v) / dy;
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
  int32_t y = top.y;
  const int32_t end = std::min(bottom.y, lines);
  if (y < 0) {
    // Lines above the window are stepped over in one go.
    const int64_t skip = -int64_t(y);
    x += x_step * skip;
    shade += shade_step * skip;
    u += u_step * skip;
    v += v_step * skip;
    s += s_step * float(skip);
    t += t_step * float(skip);
    w += w_step * float(skip);
    y = 0;
  }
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
int32_t BuildEdges(const RasterVertex* vertices, int32_t count) {
  if (count < 3) return 0;
  const int32_t lines = std::min(window_height, kEdgeTableLines);
  int32_t top = vertices[count - 1].y;
  int32_t bottom = top;
  const RasterVertex* p = &vertices[count - 1];
  for (int32_t i = 0; i < count; ++i) {
    const RasterVertex* k = &vertices[i];
    if (p->y < k->y) {
      WalkEdge<kValues>(*p, *k, 65535, edge_right, lines);
      top = std::min(top, p->y);
    } else if (p->y > k->y) {
      WalkEdge<kValues>(*k, *p, 1, edge_left, lines);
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

}  // namespace

int32_t BuildFlatEdges(const RasterVertex* vertices, int32_t count) {
  return BuildEdges<kEdgeX>(vertices, count);
}

int32_t BuildShadedEdges(const RasterVertex* vertices, int32_t count) {
  return BuildEdges<kEdgeShade>(vertices, count);
}

int32_t BuildAffineEdges(const RasterVertex* vertices, int32_t count) {
  return BuildEdges<kEdgeShade | kEdgeTexture>(vertices, count);
}

int32_t BuildPerspectiveEdges(const RasterVertex* vertices, int32_t count) {
  return BuildEdges<kEdgeShade | kEdgePerspective>(vertices, count);
}
