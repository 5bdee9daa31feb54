// Bounding spheres of animated models, one per mesh, and points fixed to one
// mesh of a model (bite, gun and attack points) placed in the world. All of
// it runs on the matrix stack and leaves it as it found it.
#pragma once
#include <cstdint>

#include "render/geometry/maths_types.h"

struct Item;

struct MeshSphere {
  int32_t x, y, z, radius;
};

// A point in the frame of mesh `mesh` of a model.
struct BitePoint {
  int32_t x, y, z;
  int32_t mesh;
};

// Spheres per model: one bit of the 32-bit touch mask each. Meshes past
// this many get no sphere and never count as touching.
constexpr int32_t kMaxSphereMeshes = 32;

// Writes one sphere per mesh into out (room for kMaxSphereMeshes) and
// returns how many. world 1: world coordinates; world 0: in the frame of the
// current top of the matrix stack. A null item or one without a model gives 0.
int32_t BuildItemSpheres(const Item* item, MeshSphere* out, int32_t world);

// Bit i set when sphere i of item overlaps a sphere of other (strictly); also
// stored in item's touch bits.
uint32_t SphereContactMask(Item* item, const Item* other);

// The point, given in the frame of mesh `mesh` of the item's model, becomes
// a world position.
void MeshPointToWorld(const Item* item, Vector3* point, int32_t mesh);

// Blood at a bite point is the effect objects' (SpawnBloodAtAttackPoint,
// objects/effect_objects.h).
