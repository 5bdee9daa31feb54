// Where the parts of a posed model are in the loaded level: each mesh's
// frame composed down its bones with the level's key frames, as the drawing
// composes it (on the matrix stack, with the key frames' packed rotations),
// and blended between two key frames as the drawing blends them. Vessa's
// model hangs on the drawing's fixed hierarchy (legs from the hips, arms
// and head from the torso); other models on their bone list's chain.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "render/geometry/maths_types.h"
#include "render/geometry/matrix.h"

namespace posed {

struct Vec {
  double x = 0, y = 0, z = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
inline double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Distance(Vec a, Vec b) { return std::sqrt(Dot(a - b, a - b)); }

// A mesh's frame in its model's: rotation columns and origin.
struct Part {
  double m[3][4] = {};
  Vec Axis(int32_t c) const { return {m[0][c], m[1][c], m[2][c]}; }
  Vec At(Vec p) const { return Vec{m[0][3], m[1][3], m[2][3]} + p.x * Axis(0) + p.y * Axis(1) + p.z * Axis(2); }
  // A point of the model's frame in this part's.
  Vec Into(Vec p) const {
    const Vec d = p - Vec{m[0][3], m[1][3], m[2][3]};
    return {Dot(d, Axis(0)), Dot(d, Axis(1)), Dot(d, Axis(2))};
  }
};

// The parent of each of her meshes in the drawing's hierarchy.
constexpr int32_t kHerParent[kPlayerBodyMeshCount] = {-1, 0, 1, 2, 0, 4, 5, 0, 7, 8, 9, 7, 11, 12, 7};
constexpr int32_t kRightUpperArm = 8, kRightHand = 10, kLeftHand = 13;

// Each mesh's frame at key frame `key` of `object`'s model (its root
// offset included, not turned by any item's facing).
inline std::vector<Part> PartsAtKey(int32_t object, const int16_t* key) {
  const ObjectType& t = object_types[object];
  std::vector<FixedMatrix> at(size_t(t.mesh_count));
  MatrixPushIdentity();
  matrix_top->m[kM03] = matrix_top->m[kM13] = matrix_top->m[kM23] = 0;
  MatrixTranslateLocal(key[kFrameRootX], key[kFrameRootY], key[kFrameRootZ]);
  MatrixRotatePacked(KeyFrameRotation(key, 0));
  at[0] = *matrix_top;
  for (int32_t i = 1; i < t.mesh_count; ++i) {
    *matrix_top = at[size_t(object == kObjPlayer ? kHerParent[i] : i - 1)];
    const int32_t* bone = bone_words + t.bone_index + (i - 1) * 4;
    MatrixTranslateLocal(bone[1], bone[2], bone[3]);
    MatrixRotatePacked(KeyFrameRotation(key, i));
    at[size_t(i)] = *matrix_top;
  }
  MatrixPop();
  std::vector<Part> parts(at.size());
  for (size_t i = 0; i < at.size(); ++i)
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 4; ++c) parts[i].m[r][c] = double(at[i].m[r * 4 + c]) / kFixedOne;
  return parts;
}

// The vertices of mesh `mesh` of `object`'s model, in the mesh's frame.
inline std::vector<Vec> MeshVertices(int32_t object, int32_t mesh) {
  const int16_t* w = mesh_pointers[object_types[object].first_mesh + mesh];
  std::vector<Vec> out;
  for (int32_t v = 0; v < w[5]; ++v) out.push_back({double(w[6 + 3 * v]), double(w[7 + 3 * v]), double(w[8 + 3 * v])});
  return out;
}

// Where `points` of mesh `mesh` are at `item`'s animation and frame, in the
// item's frame (its facing not applied), blended between key frames as the
// drawing blends them.
inline std::vector<Vec> PosedPoints(const Item& item, int32_t mesh, const std::vector<Vec>& points) {
  const int16_t* keys[2];
  int32_t denominator = 1;
  const int32_t numerator = GetBlendFrames(&item, keys, &denominator);
  const std::vector<Part> a = PartsAtKey(item.object, keys[0]);
  const std::vector<Part> b = numerator ? PartsAtKey(item.object, keys[1]) : a;
  const double t = double(numerator) / double(denominator);
  std::vector<Vec> out;
  for (const Vec& p : points) {
    const Vec pa = a[size_t(mesh)].At(p), pb = b[size_t(mesh)].At(p);
    out.push_back(pa + t * (pb - pa));
  }
  return out;
}

// The parts' frames at `item`'s frame, of its nearer key frame.
inline std::vector<Part> PosedParts(const Item& item) {
  const int16_t* keys[2];
  int32_t denominator = 1;
  const int32_t numerator = GetBlendFrames(&item, keys, &denominator);
  return PartsAtKey(item.object, keys[numerator * 2 > denominator ? 1 : 0]);
}

inline Vec Middle(const std::vector<Vec>& points) {
  Vec sum;
  for (const Vec& p : points) sum = sum + p;
  return (1.0 / double(points.size())) * sum;
}

// Her model standing at `frame` of her animation `anim`.
inline Item HerAt(int16_t anim, int16_t frame) {
  Item her{};
  her.object = kObjPlayer;
  her.anim = anim;
  her.frame = frame;
  return her;
}

// How far her right upper arm is raised from hanging straight down
// (degrees) at `frame` of her animation `anim`.
inline double HerArmRaise(int16_t anim, int16_t frame) {
  const std::vector<Part> parts = PosedParts(HerAt(anim, frame));
  const double down = std::clamp(parts[kRightUpperArm].Axis(1).y, -1.0, 1.0);
  return std::acos(down) * 180 / 3.14159265358979323846;
}

}   // namespace posed
