/*
 * Turns room lights into mesh vertex shades through three shared values: light_vector, light_scale
 * and object_shade. S_ComputePointLight or ComputePointLightFrom picks the strongest light at a
 * point. From it they set a flat base shade, a scale and a direction in view axes;
 * S_SetConstantShade sets only the base shade. ShadeObjectVertices then reads these values to fill
 * projected_vertices' shades, so lighting must be set before each mesh is shaded. Both setters add
 * depth cueing from the top matrix, so they depend on the object's transform already being on the
 * stack.
 */
#include "render/lighting.h"

#include <algorithm>

#include "kernel/world/level.h"
#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"
#include "render/geometry/projection.h"
#include "render/geometry/view_window.h"

int32_t light_vector[3];
int32_t light_scale;
int32_t object_shade;

namespace {

constexpr int32_t kDepthCueStart = 12288;

// Depth of the top matrix's origin in world units.
int32_t TopDepth() { return matrix_top->m[kM23] >> kViewDepthShift; }

}   // namespace

// `list` starts with a count word. A positive count n is followed by n normals of 3 words each; a
// negative count by -n per-vertex shade offsets. The returned pointer skips all of the data, even
// when fewer shades are written.
const int16_t* ShadeObjectVertices(const int16_t* list) {
  const int32_t n = list[0];
  const int16_t* p = list + 1;
  if (n > 0) {
    // Only as many shades as there are projected vertices are written.
    const int32_t kept = std::min(n, projected_vertex_count);
    if (light_scale != 0) {
      // The light carried into the mesh's own axes: the transpose of the top
      // rotation applied to light_vector.
      const FixedMatrix& mx = *matrix_top;
      int64_t l[3];
      for (int k = 0; k < 3; ++k)
        l[k] = (int64_t(mx.m[k]) * light_vector[0] + int64_t(mx.m[4 + k]) * light_vector[1] +
                int64_t(mx.m[8 + k]) * light_vector[2]) /
               light_scale;
      for (int32_t i = 0; i < kept; ++i) {
        const int16_t* nv = p + i * 3;
        // The normal's dot product with the scaled light is shifted down by 16 and added to the
        // base shade, then clamped to 0..kMaxShade.
        const int64_t dot = (nv[0] * l[0] + nv[1] * l[1] + nv[2] * l[2]) >> 16;
        projected_vertices[i].shade = int16_t(std::clamp<int64_t>(object_shade + dot, 0, kMaxShade));
      }
    } else {
      // A light_scale of zero gives every vertex the same clamped base shade.
      const int16_t shade = int16_t(std::clamp(object_shade, 0, kMaxShade));
      for (int32_t i = 0; i < kept; ++i) projected_vertices[i].shade = shade;
    }
    return p + int64_t(n) * 3;
  }
  if (n < 0) {
    const int32_t count = -n;
    const int32_t kept = std::min(count, projected_vertex_count);
    for (int32_t i = 0; i < kept; ++i)
      projected_vertices[i].shade = int16_t(std::clamp<int64_t>(int64_t(object_shade) + p[i], 0, kMaxShade));
    return p + count;
  }
  return p;
}

// Builds a unit direction from yaw and pitch, with y taken as -Sine(pitch). The view matrix's
// rotation rows then carry it into view axes.
void SetLightFromAngles(int32_t pitch, int32_t yaw) {
  const int64_t wx = (int64_t(Sine(yaw)) * Cosine(pitch)) >> kFixedShift;
  const int64_t wy = -Sine(pitch);
  const int64_t wz = (int64_t(Cosine(yaw)) * Cosine(pitch)) >> kFixedShift;
  for (int r = 0; r < 3; ++r) {
    const int32_t* row = &view_matrix.m[r * 4];
    light_vector[r] = int32_t((row[0] * wx + row[1] * wy + row[2] * wz) >> kFixedShift);
  }
}

void ComputePointLightFrom(int32_t x, int32_t y, int32_t z, int32_t ambient, const RoomLight* lights,
                           int32_t light_count) {
  if (lights == nullptr || light_count <= 0) {
    light_scale = 0;
    object_shade = ambient;
  } else {
    // Each light scores intensity * f / (f + d^2 >> 12) + a. At distance 0 this is intensity + a;
    // it halves where d^2 >> 12 equals f. The highest score wins and keeps its offset vector.
    const int64_t a = kMaxShade - int64_t(ambient);
    int64_t best = 0;
    int64_t best_d[3] = {0, 0, 0};
    for (int32_t i = 0; i < light_count; ++i) {
      const RoomLight& light = lights[i];
      const int64_t dx = int64_t(x) - light.x;
      const int64_t dy = int64_t(y) - light.y;
      const int64_t dz = int64_t(z) - light.z;
      // 64-bit throughout: squared distances of a few thousand units and
      // large falloffs overflow 32 bits.
      const int64_t f = (int64_t(light.falloff) * light.falloff) >> 12;
      const int64_t divisor = f + ((dx * dx + dy * dy + dz * dz) >> 12);
      // No reach and no distance: the light adds nothing rather than dividing by 0.
      const int64_t value = (divisor > 0 ? int64_t(light.intensity) * f / divisor : 0) + a;
      if (value > best) {
        best = value;
        best_d[0] = dx;
        best_d[1] = dy;
        best_d[2] = dz;
      }
    }
    // m is the midpoint between the best score and a. With a = 1000 and best = 3000, m = 2000,
    // object_shade = kMaxShade - 2000, and light_scale = 2^26 / 1000 = 67108. The test keeps a
    // zero difference from dividing.
    const int64_t m = (best + a) / 2;
    object_shade = int32_t(kMaxShade - m);
    light_scale = best == a || best == m ? 0 : int32_t((int64_t(1) << 26) / (best - m));
    // Directions beyond int32 are brought into range first; VectorToAngles
    // scales them down anyway.
    while (best_d[0] != int32_t(best_d[0]) || best_d[1] != int32_t(best_d[1]) || best_d[2] != int32_t(best_d[2])) {
      best_d[0] >>= 2;
      best_d[1] >>= 2;
      best_d[2] >>= 2;
    }
    int16_t angles[2];
    VectorToAngles(int32_t(best_d[0]), int32_t(best_d[1]), int32_t(best_d[2]), angles);
    SetLightFromAngles(angles[1], angles[0]);
  }
  // Depth cueing is applied last, after the lit base shade, and is capped at kMaxShade.
  const int32_t depth = TopDepth();
  if (depth > kDepthCueStart) object_shade = std::min(object_shade + depth - kDepthCueStart, kMaxShade);
}

void S_ComputePointLight(int32_t x, int32_t y, int32_t z, int32_t room) {
  // An absent or out-of-range room lights the point with ambient 4096 and no lights.
  if (rooms == nullptr || room < 0 || room >= room_count) {
    ComputePointLightFrom(x, y, z, 4096, nullptr, 0);
    return;
  }
  const Room& r = rooms[room];
  ComputePointLightFrom(x, y, z, r.ambient_shade, r.lights, r.light_count);
}

// Leaves light_scale and light_vector as they were and only sets the base shade, offset by -4096
// and depth cued.
void S_SetConstantShade(int32_t shade) {
  object_shade = shade - 4096;
  const int32_t depth = TopDepth();
  if (depth > kDepthCueStart) object_shade += depth - kDepthCueStart;
}

// Clears all three shared lighting values.
void LightingToProgramStart() {
  light_vector[0] = light_vector[1] = light_vector[2] = 0;
  light_scale = 0;
  object_shade = 0;
}
