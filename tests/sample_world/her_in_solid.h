// How far Vessa's figure, as the drawing shows it at a played frame, goes
// into the level's solid: below a floor, above a ceiling or into a wall.
// Her meshes are boxes: each is sampled over its surface (its corners,
// points along its edges and across its faces), posed and blended as the
// drawing blends her key frames, and placed in the world by her item's
// position and turns.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/world/floor_data.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/sectors.h"
#include "objects/player_routines.h"
#include "render/geometry/matrix.h"
#include "tests/sample_world/posed_parts.h"

namespace posed {

// Points over the surface of the box that mesh `mesh` of `object` is:
// `steps` + 1 along each of its edges, and the grid they make on its faces.
inline std::vector<Vec> BoxSurfacePoints(int32_t object, int32_t mesh, int32_t steps = 4) {
  Vec lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
  for (const Vec& v : MeshVertices(object, mesh)) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  std::vector<Vec> points;
  for (int32_t i = 0; i <= steps; ++i)
    for (int32_t j = 0; j <= steps; ++j)
      for (int32_t k = 0; k <= steps; ++k) {
        const bool on_surface = i == 0 || i == steps || j == 0 || j == steps || k == 0 || k == steps;
        if (!on_surface) continue;
        const double s = double(steps);
        points.push_back({lo.x + (hi.x - lo.x) * i / s, lo.y + (hi.y - lo.y) * j / s, lo.z + (hi.z - lo.z) * k / s});
      }
  return points;
}

// Points over the faces of the mesh of words `w`: each quad and triangle
// sampled on a grid of `steps` + 1 a side (a mesh of several boxes, her
// thigh with its holster, say, is measured as it is, not as the box that
// bounds it).
inline std::vector<Vec> MeshSurfacePoints(const int16_t* w, int32_t steps = 4) {
  const int32_t n = w[5];
  auto vertex = [w](int32_t i) { return Vec{double(w[6 + 3 * i]), double(w[7 + 3 * i]), double(w[8 + 3 * i])}; };
  const int16_t* at = w + 6 + 3 * n;
  at += 1 + (at[0] > 0 ? 3 * at[0] : -at[0]);   // normals or shades
  std::vector<Vec> points;
  // Textured quads and triangles, then flat quads and triangles: corner
  // indices and a texture or colour.
  for (const int32_t corners : {4, 3, 4, 3}) {
    const int32_t faces = *at++;
    for (int32_t f = 0; f < faces; ++f, at += corners + 1) {
      const Vec a = vertex(at[0]), b = vertex(at[1]), c = vertex(at[2]), d = corners == 4 ? vertex(at[3]) : c;
      for (int32_t i = 0; i <= steps; ++i)
        for (int32_t j = 0; j <= steps; ++j) {
          const double u = double(i) / steps, v = double(j) / steps;
          if (corners == 3 && u + v > 1) continue;
          points.push_back(corners == 4 ? (1 - v) * ((1 - u) * a + u * b) + v * ((1 - u) * d + u * c)
                                        : a + u * (b - a) + v * (c - a));
        }
    }
  }
  return points;
}

// A point of `item`'s frame in the world: turned by its yaw, pitch and roll
// as the drawing turns it, and moved to its position.
inline Vec InWorld(const Item& item, Vec p) {
  MatrixPushIdentity();
  matrix_top->m[kM03] = matrix_top->m[kM13] = matrix_top->m[kM23] = 0;
  MatrixRotateYXZ(item.pose.yaw, item.pose.pitch, item.pose.roll);
  double m[3][3];
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) m[r][c] = double(matrix_top->m[r * 4 + c]) / kFixedOne;
  MatrixPop();
  return {item.pose.x + m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z,
          item.pose.y + m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
          item.pose.z + m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
}

// How far a world point lies in solid, looked up from room `room`: 0 in the
// open; below a floor or above a ceiling, the least of how far it is from
// that floor or ceiling and how far across to an edge or a corner of its
// sector and then on into the sector next door or across the corner (none,
// where that is in the open); in a wall, the least of the latter (a wall
// next door counts as a sector deep). Floors are taken `sink` lower: her
// stand sinks her soles that far into the floor she stands on.
inline double DepthInSolid(Vec p, int16_t room, double sink = 0) {
  constexpr double kSector = 1024;
  // How far (x, y, z) is below the floor or above the ceiling where it is,
  // or -1 in the open; a wall counts as a sector deep.
  auto depth_at = [room, sink](double x, double y, double z) {
    int16_t r = room;
    const int32_t ix = int32_t(std::floor(x)), iy = int32_t(std::floor(y)), iz = int32_t(std::floor(z));
    const Sector* sector = FindSector(ix, iy, iz, &r);
    const int16_t floor = GetHeight(sector, ix, iy, iz);
    if (floor == kNoFloor) return kSector;
    const int16_t ceiling = GetCeiling(sector, ix, iy, iz);
    if (y > floor + sink) return y - floor - sink;
    if (ceiling != kNoFloor && y < ceiling) return ceiling - y;
    return -1.0;
  };
  const double here = depth_at(p.x, p.y, p.z);
  if (here < 0) return 0;
  double least = here;
  // Across to each of the four edges of its sector.
  const double in_x = p.x - kSector * std::floor(p.x / kSector), in_z = p.z - kSector * std::floor(p.z / kSector);
  const struct {
    double across, x, z;
  } edges[] = {
      {in_x, p.x - in_x - 1, p.z},
      {kSector - in_x, p.x - in_x + kSector + 1, p.z},
      {in_z, p.x, p.z - in_z - 1},
      {kSector - in_z, p.x, p.z - in_z + kSector + 1},
  };
  for (const auto& e : edges) least = std::min(least, e.across + std::max(0.0, depth_at(e.x, p.y, e.z)));
  // Across a corner of its sector into the sector beyond it: a point just
  // inside where two walls meet is near the open diagonally.
  for (const double sx : {-1.0, 1.0})
    for (const double sz : {-1.0, 1.0}) {
      const double ax = sx < 0 ? in_x : kSector - in_x, az = sz < 0 ? in_z : kSector - in_z;
      least =
          std::min(least, std::hypot(ax, az) + std::max(0.0, depth_at(p.x + sx * (ax + 1), p.y, p.z + sz * (az + 1))));
    }
  return least;
}

// How far her stand sinks her soles below her item: her standing figure's
// lowest point.
inline double StandSink() {
  const Item stand = HerAt(kAnimStand.anim, kAnimStand.frame);
  double lowest = -1e9;
  for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh)
    for (const Vec& v : PosedPoints(stand, mesh, MeshVertices(kObjPlayer, mesh))) lowest = std::max(lowest, v.y);
  return lowest;
}
// Her feet: the meshes of her soles.
constexpr int32_t kHerFeet[2] = {3, 6};
inline bool IsFoot(int32_t mesh) { return mesh == kHerFeet[0] || mesh == kHerFeet[1]; }

// Where each of her meshes is in the world at her item's frame: points over
// its surface, as the drawing poses, blends and places it. The player's
// item wears the meshes her body slots hold (the holsters on her thighs,
// say); any other model of hers its own.
inline std::vector<std::vector<Vec>> HerInWorld(const Item& her) {
  std::vector<std::vector<Vec>> meshes;
  for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh) {
    const int16_t* worn = &her == player_item ? player.body_meshes[mesh] : nullptr;
    const int16_t* words = worn ? worn : mesh_pointers[object_types[her.object].first_mesh + mesh];
    std::vector<Vec> points = PosedPoints(her, mesh, MeshSurfacePoints(words));
    for (Vec& p : points) p = InWorld(her, p);
    meshes.push_back(points);
  }
  return meshes;
}

// The deepest that any part of her goes into solid at her item's frame (her
// soles, into a floor, past the depth her stand sinks them).
struct InSolid {
  double depth = 0;   // 0 when nothing of her is in solid
  int32_t mesh = -1;
  Vec at{};   // the world point that is deepest
};
inline InSolid HerDeepestInSolid(const Item& her) {
  const double sink = StandSink();
  InSolid deepest;
  const std::vector<std::vector<Vec>> meshes = HerInWorld(her);
  for (int32_t mesh = 0; mesh < kPlayerBodyMeshCount; ++mesh) {
    const bool foot = IsFoot(mesh);
    for (const Vec& world : meshes[size_t(mesh)]) {
      const double depth = DepthInSolid(world, her.room, foot ? sink : 0);
      if (depth > deepest.depth) deepest = {depth, mesh, world};
    }
  }
  return deepest;
}

}   // namespace posed
