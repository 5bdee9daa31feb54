/*
 * Carries a vertex list through matrix_top into view space, divides by depth over focal_length to
 * reach window pixels, and sets clip bits; the room pass adds depth-cued shading and the water
 * ripple and shimmer. Results land in projected_vertices, and projected_vertex_count marks how
 * many the face inserters may name. TripleProduct gives the facing of faces whose near vertices
 * have no screen position.
 */
#include "render/geometry/projection.h"

#include <algorithm>

#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"
#include "render/geometry/water.h"

ProjectedVertex projected_vertices[kMaxProjectedVertices];
int32_t projected_vertex_count;

namespace {

inline int32_t Wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Rotation with 14 fraction bits times model units, plus a translation already x 16384, gives view
// coordinates x 16384.
inline void ToView(const FixedMatrix& mx, int32_t x, int32_t y, int32_t z, ProjectedVertex& pv) {
  pv.view_x = Wrap32(int64_t(mx.m[kM00]) * x + int64_t(mx.m[kM01]) * y + int64_t(mx.m[kM02]) * z + mx.m[kM03]);
  pv.view_y = Wrap32(int64_t(mx.m[kM10]) * x + int64_t(mx.m[kM11]) * y + int64_t(mx.m[kM12]) * z + mx.m[kM13]);
  pv.view_z = Wrap32(int64_t(mx.m[kM20]) * x + int64_t(mx.m[kM21]) * y + int64_t(mx.m[kM22]) * z + mx.m[kM23]);
}

// Clip bits of a screen position and the position held within the limits.
// The position is formed in 64 bits: a vertex just beyond the near plane and
// far off to the side lands well outside int32.
inline int16_t ClipScreen(int64_t sx, int64_t sy, ProjectedVertex& pv) {
  int16_t clip = 0;
  // Only positions beyond ±kScreenLimit are clamped: an sx of -100 is flagged kClipLeft and kept,
  // while -50000 becomes -32760.
  if (sx < clip_left) {
    clip |= kClipLeft;
    if (sx < -kScreenLimit) sx = -kScreenLimit;
  } else if (sx > clip_right) {
    clip |= kClipRight;
    if (sx > kScreenLimit) sx = kScreenLimit;
  }
  if (sy < clip_top) {
    clip |= kClipTop;
    if (sy < -kScreenLimit) sy = -kScreenLimit;
  } else if (sy > clip_bottom) {
    clip |= kClipBottom;
    if (sy > kScreenLimit) sy = kScreenLimit;
  }
  pv.screen_x = int32_t(sx);
  pv.screen_y = int32_t(sy);
  return clip;
}

// A negative count reads as an empty list.
int32_t ListCount(const int16_t* list) { return std::max<int32_t>(list[0], 0); }

}   // namespace

const int16_t* ProjectObjectVertices(const int16_t* list) {
  const int32_t count = ListCount(list);
  const int16_t* v = list + 1;
  const int32_t kept = std::min(count, kMaxProjectedVertices);
  const FixedMatrix& mx = *matrix_top;
  // focal_length is held within 1..near_z, so d is at least 1 here.
  const int32_t focal = focal_length;
  // An empty list starts clip_and at 1 so that it returns null, as if fully clipped.
  int32_t clip_and = kept > 0 ? 0xFFFF : 1;
  for (int32_t i = 0; i < kept; ++i, v += 3) {
    ProjectedVertex& pv = projected_vertices[i];
    ToView(mx, v[0], v[1], v[2], pv);
    if (pv.view_z < near_z) {
      pv.clip = kClipNear;
    } else {
      // Focal length 320, view z 1000 x 16384 and view x 500 x 16384 give d = 51200 and screen x =
      // centre + 160.
      const int32_t d = pv.view_z / focal;
      pv.clip = ClipScreen(int64_t(window_centre_x) + pv.view_x / d, int64_t(window_centre_y) + pv.view_y / d, pv);
    }
    // Cast to uint16_t so kClipNear's sign bit ANDs as bit 15 like the others.
    clip_and &= uint16_t(pv.clip);
  }
  projected_vertex_count = kept;
  const int16_t* end = list + 1 + int64_t(count) * 3;
  return clip_and != 0 ? nullptr : end;
}

const int16_t* ProjectRoomVertices(const int16_t* list) {
  const int32_t count = ListCount(list);
  const int16_t* v = list + 1;
  const int32_t kept = std::min(count, kMaxProjectedVertices);
  const FixedMatrix& mx = *matrix_top;
  const int32_t focal = focal_length;
  const bool shimmer = water_shimmer != 0;
  const bool ripple = water_ripple != 0;
  const int32_t phase = water_phase;
  for (int32_t i = 0; i < kept; ++i, v += 4) {
    ProjectedVertex& pv = projected_vertices[i];
    ToView(mx, v[0], v[1], v[2], pv);
    int32_t shade = v[3];
    if (pv.view_z < near_z) {
      pv.clip = kClipNear;
    } else {
      int16_t far_bit = 0;
      // Depth cue: each world unit beyond 12288 adds one shade step, so depth 15000 adds 2712;
      // beyond 20480 the vertex is darkest and marked kClipFar.
      const int32_t depth = pv.view_z >> kViewDepthShift;
      if (depth > 20480) {
        shade = kMaxShade;
        far_bit = kClipFar;
      } else if (depth > 12288) {
        shade += depth - 12288;
        if (!shimmer && shade > kMaxShade) shade = kMaxShade;
      }
      const int32_t d = pv.view_z / focal;
      int64_t sx = int64_t(window_centre_x) + pv.view_x / d;
      int64_t sy = int64_t(window_centre_y) + pv.view_y / d;
      if (ripple) {
        sx += ripple_table[(sy + phase) & 31];
        // sy moves by the table entry at the already-moved sx.
        sy += ripple_table[(sx + phase) & 31];
      }
      pv.clip = int16_t(ClipScreen(sx, sy, pv) | far_bit);
    }
    // Shimmer reaches near-clipped vertices too, since it sits outside the depth branch.
    if (shimmer) {
      const int32_t k = count - i;   // vertices left, this one included
      shade += shimmer_table[(phase + shimmer_offsets[k & 31]) & 31];
    }
    // Shades index the brightness table: whatever the level holds, keep them in it.
    pv.shade = int16_t(std::clamp(shade, 0, kMaxShade));
  }
  projected_vertex_count = kept;
  return list + 1 + int64_t(count) * 4;
}

// Formed in double so products of three 32-bit coordinates keep their sign; only the sign is
// returned.
int32_t TripleProduct(const ProjectedVertex& a, const ProjectedVertex& b, const ProjectedVertex& c) {
  const double ax = a.view_x, ay = a.view_y, az = a.view_z;
  const double bx = b.view_x, by = b.view_y, bz = b.view_z;
  const double cx = c.view_x, cy = c.view_y, cz = c.view_z;
  const double det = ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
  return det > 0.0 ? 1 : 0;
}

void ProjectionToProgramStart() {
  for (ProjectedVertex& pv : projected_vertices) pv = ProjectedVertex{};
  projected_vertex_count = 0;
}
